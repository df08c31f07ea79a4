/*
 * Reads the two length limits from process switches, through one helper that also logs a switch
 * text that was ignored.
 */
#include "XCADLogger.h"
#include "XCADMappingLimitsInternal.h"
#include "XCADProcessSwitchesInternal.h"

namespace xcad::mapping {
namespace {

int LengthLimit(xcad::system::SwitchId id) {
  const xcad::system::SwitchValue& value = xcad::system::Switch(id);
  // The claim decides which call logs, so later calls do not repeat the line.
  if (xcad::system::ClaimIgnoredSwitchReport(id)) {
    XCADLogger::log(VRNUnicodeString(xcad::system::IgnoredSwitchLine(id)), VRNUnicodeString());
  }
  return static_cast<int>(value.number);
}

}  // namespace

int XCADIDLengthLimit() { return LengthLimit(xcad::system::SwitchId::kXCADIDLimit); }

int CustomDataLengthLimit() { return LengthLimit(xcad::system::SwitchId::kCustomDataLimit); }

}  // namespace xcad::mapping
