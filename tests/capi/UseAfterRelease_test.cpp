// A handle used after its release is the caller's fault that no status can report: the
// sanitizer build shows it as a use after free, at the call that made it.
#include <gtest/gtest.h>

#include <cstddef>

#include "XCADSession.h"

namespace {

TEST(CInterfaceDeathTest, AReleasedTableIsReportedWhenUsed) {
  EXPECT_DEATH(
      {
        xcad_table_t* table = nullptr;
        xcad_table_create(&table);
        xcad_table_release(table);
        std::size_t count = 0;
        xcad_table_reference_count(table, &count);
      },
      "heap-use-after-free");
}

TEST(CInterfaceDeathTest, AReleasedReferenceIsReportedWhenUsed) {
  EXPECT_DEATH(
      {
        xcad_reference_t* reference = nullptr;
        xcad_reference_create(&reference);
        xcad_reference_release(reference);
        xcad_reference_set_text(reference, XCAD_FIELD_XCAD_ID, "x", 1);
      },
      "heap-use-after-free");
}

}  // namespace
