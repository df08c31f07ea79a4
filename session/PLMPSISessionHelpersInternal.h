// What the tests of the session helpers reach inside them.
#pragma once

namespace xcad::session {

/// For tests: the fallback's default environment identifier back to "KDR", as when the library
/// is loaded, before a replacement from "PLM_DefaultEnv".
void ResetDefaultEnvironmentForTesting();

}  // namespace xcad::session
