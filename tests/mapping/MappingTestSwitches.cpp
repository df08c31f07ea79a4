// The switches of the mapping tests that choose none: the logger on, so that the refusals'
// lines can be checked.
#include "TestSupport.h"

namespace {

[[maybe_unused]] const bool kSwitches =
    xcad::test::SwitchesForEveryTest({{"ActivateXCADLogger", "1"}});

}  // namespace
