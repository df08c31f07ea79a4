# Builds the docs target, then checks that Doxygen had nothing to warn about (a warning means
# text lost or misread on a page), that the main page is the guide with the examples' code in it,
# that the format reference has its page and that every exported class of the headers has a
# page of its own.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target docs RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the docs target failed:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "[^\n]*warning:[^\n]*" warnings "${out}\n${err}")
if(warnings)
  list(JOIN warnings "\n" warnings)
  message(FATAL_ERROR "Doxygen warnings:\n${warnings}")
endif()
file(READ ${HTML_DIR}/index.html index)
foreach(expected "Getting started" "TranslateToMappingTable" "GetCurrentEnvironment"
                 "Threading and ownership" "DONOTUSE_ENABLEXSSGEN")
  string(FIND "${index}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the main page lacks \"${expected}\"")
  endif()
endforeach()
# The format reference, with the examples of every version on it.
file(READ ${HTML_DIR}/format.html format_page)
foreach(expected "The mapping text format" "The envelope" "What a schema cannot check"
                 "Changes from version to version" "RefInstances" "gearbox.asm")
  string(FIND "${format_page}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the format page lacks \"${expected}\"")
  endif()
endforeach()
set(classes 0)
foreach(header IN LISTS HEADERS)
  if(NOT header MATCHES "\\.h$")
    continue()
  endif()
  file(STRINGS ${header} lines REGEX "^(class|struct) XCAD_EXPORT [A-Za-z_0-9]+")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^(class|struct) XCAD_EXPORT ([A-Za-z_0-9]+).*" "\\1;\\2" page "${line}")
    list(GET page 0 kind)
    list(GET page 1 name)
    string(REPLACE "_" "__" name "${name}")  # how Doxygen spells an underscore in file names
    # A class in a namespace gets the namespace in its page's name ("ns_1_1Name").
    file(GLOB pages ${HTML_DIR}/${kind}${name}.html ${HTML_DIR}/${kind}*_1_1${name}.html)
    if(NOT pages)
      message(FATAL_ERROR "no page ${kind}${name}.html for the exported class in ${header}")
    endif()
    math(EXPR classes "${classes} + 1")
  endforeach()
endforeach()
if(classes LESS 20)
  message(FATAL_ERROR "only ${classes} exported classes found in the headers")
endif()
message(STATUS "${classes} exported classes, each with its page")
