// The status type is 32-bit signed on every host, and the named statuses and identifier
// comparisons behave alike whichever host headers supply them.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "VRNGUID.h"
#include "VRNStatus.h"

namespace {

// The sign bit carries failure, so 0x80004005 has to come out negative. In a wider or unsigned
// type the same bits would be a positive number and count as success.
static_assert(sizeof(HRESULT) == 4 && std::is_signed_v<HRESULT>);

TEST(VRNStatusTest, NamedStatusesHaveTheirCodesAndSigns) {
  struct Case {
    HRESULT status;
    std::uint32_t bits;
    bool succeeded;
  };
  const Case cases[] = {
      {S_OK, 0x00000000u, true},
      {S_FALSE, 0x00000001u, true},
      {E_FAIL, 0x80004005u, false},
      {E_INVALIDARG, 0x80070057u, false},
      {E_OUTOFMEMORY, 0x8007000Eu, false},
      {E_NOINTERFACE, 0x80004002u, false},
      {E_POINTER, 0x80004003u, false},
      {E_NOTIMPL, 0x80004001u, false},
      {VRNZ_E_BADDATA, 0x8FFE000Du, false},
  };
  for (const Case& c : cases) {
    // The cast compares bit patterns, since a code such as 0x80004005 is above the largest signed
    // 32-bit value.
    EXPECT_EQ(static_cast<std::uint32_t>(c.status), c.bits);
    EXPECT_EQ(SUCCEEDED(c.status), c.succeeded) << std::hex << c.bits;
    EXPECT_EQ(FAILED(c.status), !c.succeeded) << std::hex << c.bits;
  }
}

TEST(VRNStatusTest, IdentifiersCompareFieldByField) {
  const GUID a = {0x12345678u, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  GUID b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // Only the last byte differs here, and only the first field further down, so a comparison that
  // skips either end is noticed.
  b.Data4[7] = 9;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  b = a;
  b.Data1 = 0x12345679u;
  EXPECT_TRUE(a != b);
}

}  // namespace
