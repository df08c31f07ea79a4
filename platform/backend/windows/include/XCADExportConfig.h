// Windows build of the export macro: dllexport while building the DLL, dllimport for its users,
// nothing for the static library that the tests link.
#pragma once

#if defined(XCADSESSION_STATIC_BUILD)
#define XCAD_EXPORT
#elif defined(XCADSESSION_BUILDING)
#define XCAD_EXPORT __declspec(dllexport)
#else
#define XCAD_EXPORT __declspec(dllimport)
#endif
