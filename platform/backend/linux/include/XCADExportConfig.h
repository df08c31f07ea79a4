// Linux build of the export macro: exported declarations get default visibility, everything
// else in the shared library stays hidden.
#pragma once

#define XCAD_EXPORT __attribute__((visibility("default")))
