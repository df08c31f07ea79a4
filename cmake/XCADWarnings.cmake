# Compiler warnings for everything the project compiles (library, tests, tools, examples, fuzz
# targets): -Wall -Wextra with gcc, clang and mingw-w64's gcc. XCAD_WARNINGS_AS_ERRORS (on in
# scripts/test.sh) makes them errors, so that a new warning fails the CI build.
set(XCAD_WARNING_OPTIONS)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(XCAD_WARNING_OPTIONS -Wall -Wextra -Wno-unused-parameter)
  if(XCAD_WARNINGS_AS_ERRORS)
    list(APPEND XCAD_WARNING_OPTIONS -Werror)
  endif()
endif()
add_compile_options(${XCAD_WARNING_OPTIONS})
