// Internal view of the logger for the code that builds log texts.
#pragma once

#include "VRNUnicodeString.h"

namespace xcad::diagnostics {

/// True when a line given to XCADLogger::log goes somewhere: the logger is active and no sink
/// is installed, or a sink of every line is. Code that builds costly log texts asks this first,
/// so that a process with the logger off and no sink, or with a sink of refusals only, pays
/// nothing for them.
bool LogLinesWanted();

/// True when a line given to LogRefusal goes somewhere: the logger is active or a sink is
/// installed.
bool RefusalLinesWanted();

/// Logs a line that says why something was refused, as XCADLogger::log does; a sink of
/// refusals only (XCADLogLines::kRefusals) receives it too.
void LogRefusal(const VRNUnicodeString& message, const VRNUnicodeString& label);

}  // namespace xcad::diagnostics
