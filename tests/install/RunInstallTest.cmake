# Installs the build into a fresh prefix, then checks what an integration finds there: a consumer
# project that finds the package with find_package(XCADSession CONFIG), a program built with
# nothing but pkg-config's flags (its version call against the installed header), the licence
# and change log, the JSON Schemas, and the guide's example programs, built from their installed
# folder and run.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
set(doc_dir ${prefix}/share/doc/XCADSession)
foreach(file ${doc_dir}/LICENSE ${doc_dir}/CHANGELOG.md ${prefix}/${LIBDIR}/pkgconfig/XCADSession.pc
             ${prefix}/include/XCADSession/XCADSessionVersion.h)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The JSON Schemas, and the installed tool printing the installed files.
set(schema_dir ${prefix}/share/XCADSession/schema)
foreach(name mapping mapping-v6 mapping-v12 xcadmap-check xcadmap-show xcadmap-diff)
  if(NOT EXISTS ${schema_dir}/${name}.schema.json)
    message(FATAL_ERROR "not installed: ${schema_dir}/${name}.schema.json")
  endif()
  if(EXISTS ${prefix}/bin/xcadmap)
    execute_process(COMMAND ${prefix}/bin/xcadmap schema ${name} OUTPUT_VARIABLE printed
                    RESULT_VARIABLE status)
    file(READ ${schema_dir}/${name}.schema.json installed)
    if(NOT status EQUAL 0 OR NOT printed STREQUAL installed)
      message(FATAL_ERROR "the installed xcadmap does not print the installed ${name} schema")
    endif()
  endif()
endforeach()
file(READ ${doc_dir}/CHANGELOG.md changelog)
string(FIND "${changelog}" "## ${VERSION}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the change log has no entry for ${VERSION}")
endif()

# run(NAME command...): runs a step, fails the test when it fails.
function(run name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# configure_and_build(NAME SOURCE_DIR BINARY_DIR): a CMake project against the installed package.
function(configure_and_build name source binary)
  run("${name} configuration" ${CMAKE_COMMAND} -S ${source} -B ${binary} -G Ninja
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
      -DCMAKE_BUILD_RPATH=${prefix}/${LIBDIR})
  run("${name} build" ${CMAKE_COMMAND} --build ${binary})
endfunction()

# find_package.
configure_and_build(consumer ${CONSUMER_DIR} ${WORK_DIR}/consumer)
run("consumer run" ${WORK_DIR}/consumer/consumer)

# pkg-config, with the flags and nothing else (besides the run path of the fresh prefix).
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run("pkg-config" ${PKG_CONFIG} --cflags --libs XCADSession)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run("pkg-config build" ${CXX_COMPILER} -std=c++20 ${cxx_flags} ${PKGCONFIG_SOURCE}
    -o ${WORK_DIR}/version_check ${pc_flags} -Wl,-rpath,${prefix}/${LIBDIR})
run("pkg-config program run" ${WORK_DIR}/version_check)
string(STRIP "${run_output}" reported)
if(NOT reported STREQUAL VERSION)
  message(FATAL_ERROR "XCADSessionVersion() gives \"${reported}\", the project is ${VERSION}")
endif()

# The guide's examples, from their installed folder.
configure_and_build(examples ${doc_dir}/examples ${WORK_DIR}/examples)
set(ENV{DONOTUSE_ENABLEXSSGEN} 1)
run("mapping_round_trip" ${WORK_DIR}/examples/mapping_round_trip)
set(ENV{XCAD_SETTINGS_DIR} ${WORK_DIR}/settings)
run("session_helpers" ${WORK_DIR}/examples/session_helpers)
message(STATUS "installed package: find_package, pkg-config ${reported} and the examples work")
