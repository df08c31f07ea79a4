# Compiler warnings for everything the project compiles (library, tests, tools, examples, fuzz
# targets): -Wall -Wextra with gcc, clang and mingw-w64's gcc. XCAD_WARNINGS_AS_ERRORS (on in
# scripts/test.sh) makes them errors, so that a new warning fails the CI build.
set(XCAD_WARNING_OPTIONS)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(XCAD_WARNING_OPTIONS -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 (Debian's gcc and mingw-w64's) reports a false overlap inside std::string when a
    # literal is prepended to a temporary string ("V" + std::to_string(n)) at -O2 and above
    # (GCC bug 105329). The idiom is sound; the diagnostic is off for GCC 12 only.
    list(APPEND XCAD_WARNING_OPTIONS -Wno-restrict)
  endif()
  if(XCAD_WARNINGS_AS_ERRORS)
    list(APPEND XCAD_WARNING_OPTIONS -Werror)
  endif()
endif()
add_compile_options(${XCAD_WARNING_OPTIONS})
