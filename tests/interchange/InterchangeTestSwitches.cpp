// The switches of the interchange tests that choose none: the logger on, so that the exact
// diagnostic lines can be checked.
#include "TestSupport.h"

namespace {

[[maybe_unused]] const bool kSwitches =
    xcad::test::SwitchesForEveryTest({{"ActivateXCADLogger", "1"}});

}  // namespace
