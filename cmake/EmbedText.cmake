# Writes a C++ header that holds the text of a file as a character array, so that a program
# carries the file without reading it at run time: cmake -DINPUT=FILE -DOUTPUT=HEADER
# -DNAME=IDENTIFIER [-DFORBIDDEN=TEXT] -P EmbedText.cmake. The array ends with a NUL character
# that is not part of the text. When FORBIDDEN is given, a file that holds it (case aside) is
# refused: a page's script must not hold "</script", which would end its element early.
file(READ "${INPUT}" text)
if(DEFINED FORBIDDEN)
  string(TOLOWER "${text}" lower)
  string(TOLOWER "${FORBIDDEN}" forbidden)
  string(FIND "${lower}" "${forbidden}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds \"${FORBIDDEN}\", which cannot stand in the page")
  endif()
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# One line per 16 bytes.
string(REPEAT "'[^']*'," 16 sixteen)
string(REGEX REPLACE "(${sixteen})" "\\1\n  " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${source} at build time; edit that file, not this one.\n"
     "#pragma once\n\n"
     "inline constexpr char ${NAME}[] = {\n  ${bytes}'\\0'};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
