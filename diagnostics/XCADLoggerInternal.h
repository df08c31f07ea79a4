// Internal view of the logger for the code that builds log texts.
#pragma once

namespace xcad::diagnostics {

/// True when a line given to XCADLogger::log goes somewhere: the logger is active or a sink is
/// installed. Code that builds costly log texts asks this first, so that a process with the
/// logger off and no sink pays nothing for them.
bool LogLinesWanted();

}  // namespace xcad::diagnostics
