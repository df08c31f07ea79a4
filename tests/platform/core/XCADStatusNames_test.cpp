// Status names and sentences: every named status has both, distinct from the others'; any other
// status gets empty texts, never null.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "VRNStatus.h"
#include "XCADStatusNames.h"

namespace {

TEST(XCADStatusNamesTest, NamedStatusesHaveTheirNameAndASentence) {
  struct Case {
    HRESULT status;
    const char* name;
  };
  // E_OUTOFMEMORY and VRNZ_E_OUTOFMEMORY are separate rows, so each needs a name and a sentence of
  // its own although both report the same kind of failure.
  const Case cases[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_FAIL, "E_FAIL"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {VRNZ_E_OUTOFMEMORY, "VRNZ_E_OUTOFMEMORY"},
      {VRNZ_E_INSUFFICIENTBUFFER, "VRNZ_E_INSUFFICIENTBUFFER"},
      {VRNZ_E_BADDATA, "VRNZ_E_BADDATA"},
      {VRNMakeStatus(0x8007007Au), "E_NOT_SUFFICIENT_BUFFER"},
      {VRNMakeStatus(0x8000FFFFu), "E_UNEXPECTED"},
  };
  std::set<std::string> sentences;
  for (const Case& c : cases) {
    EXPECT_STREQ(XCADStatusName(c.status), c.name);
    const std::string sentence = XCADStatusSentence(c.status);
    EXPECT_FALSE(sentence.empty()) << c.name;
    // insert answers false in second when the sentence is already in the set, which means that an
    // earlier row has the same one.
    EXPECT_TRUE(sentences.insert(sentence).second) << c.name << ": " << sentence;
  }
  EXPECT_STREQ(XCADStatusSentence(E_FAIL), "the operation failed");
}

TEST(XCADStatusNamesTest, OtherStatusesGetEmptyTexts) {
  // These are near misses: 0x80004006 follows E_FAIL, 0x8FFE0000 shares its upper half with
  // VRNZ_E_BADDATA, and 2 and -1 are a success and a failure without a name.
  for (const HRESULT status :
       {VRNMakeStatus(0x80004006u), VRNMakeStatus(0x8FFE0000u), HRESULT{2}, HRESULT{-1}}) {
    ASSERT_NE(XCADStatusName(status), nullptr);
    ASSERT_NE(XCADStatusSentence(status), nullptr);
    EXPECT_STREQ(XCADStatusName(status), "");
    EXPECT_STREQ(XCADStatusSentence(status), "");
  }
}

}  // namespace
