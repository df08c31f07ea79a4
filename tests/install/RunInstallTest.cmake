# What an integration finds of the library, each way it may take it, each program built with
# -Werror and run:
# - the install (cmake --install into a fresh prefix): nothing directly in PREFIX/include, a
#   find_package consumer, a program built with nothing but pkg-config's flags (its version call
#   against the installed header), the licence and change log, the JSON Schemas (which the
#   installed xcadmap prints as they are), and the guide's examples built from their installed
#   folder;
# - the archive that cpack makes: the same files as the install, and the find_package consumer
#   built against the unpacked folder;
# - the build tree's export (find_package with XCADSession_DIR set to the build folder);
# - the sources, added with add_subdirectory to a project of the consumer's own.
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
file(GLOB loose LIST_DIRECTORIES true ${prefix}/include/*)
if(NOT loose STREQUAL "${prefix}/include/XCADSession")
  message(FATAL_ERROR "PREFIX/include holds more than the XCADSession folder: ${loose}")
endif()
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

# configure_and_build(NAME SOURCE_DIR BINARY_DIR [cmake arguments...]): a CMake project of its
# own; the run path of the programs is what CMake gives them from the package.
function(configure_and_build name source binary)
  run("${name} configuration" ${CMAKE_COMMAND} -S ${source} -B ${binary} -G Ninja
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      -DCMAKE_C_COMPILER=${C_COMPILER} "-DCMAKE_C_FLAGS=${C_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}"
      ${ARGN})
  run("${name} build" ${CMAKE_COMMAND} --build ${binary} -j 2)
endfunction()

# find_package against the install.
configure_and_build(consumer ${CONSUMER_DIR} ${WORK_DIR}/consumer -DCMAKE_PREFIX_PATH=${prefix})
run("consumer run" ${WORK_DIR}/consumer/consumer)

# pkg-config, with the flags and nothing else, as the README builds it: the program starts as it
# is.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run("pkg-config" ${PKG_CONFIG} --cflags XCADSession)
if(NOT run_output MATCHES "/include/XCADSession[ \n]*$")
  message(FATAL_ERROR "pkg-config's Cflags do not name include/XCADSession: ${run_output}")
endif()
run("pkg-config" ${PKG_CONFIG} --cflags --libs XCADSession)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run("pkg-config build" ${CXX_COMPILER} -std=c++17 -Wall -Wextra -Werror ${cxx_flags}
    ${PKGCONFIG_SOURCE} -o ${WORK_DIR}/version_check ${pc_flags})
run("pkg-config program run" ${WORK_DIR}/version_check)
string(STRIP "${run_output}" reported)
if(NOT reported STREQUAL VERSION)
  message(FATAL_ERROR "XCADSessionVersion() gives \"${reported}\", the project is ${VERSION}")
endif()

# The guide's examples, from their installed folder.
configure_and_build(examples ${doc_dir}/examples ${WORK_DIR}/examples
                    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_RPATH=${prefix}/${LIBDIR})
set(ENV{DONOTUSE_ENABLEXSSGEN} 1)
run("mapping_round_trip" ${WORK_DIR}/examples/mapping_round_trip)
run("c_round_trip" ${WORK_DIR}/examples/c_round_trip)
set(ENV{XCAD_SETTINGS_DIR} ${WORK_DIR}/settings)
run("session_helpers" ${WORK_DIR}/examples/session_helpers)
unset(ENV{DONOTUSE_ENABLEXSSGEN})

# The C interface from plain, strict C99 with nothing but pkg-config's flags, by each C compiler.
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS} ${LINKER_FLAGS}")
foreach(compiler IN LISTS C_COMPILERS)
  get_filename_component(compiler_name ${compiler} NAME)
  set(program ${WORK_DIR}/c_round_trip_${compiler_name})
  run("C build (${compiler_name})" ${compiler} -std=c99 -pedantic-errors -Wall -Wextra -Werror
      ${c_flags} ${doc_dir}/examples/c_round_trip.c -o ${program} ${pc_flags})
  run("C program run (${compiler_name})" ${program})
endforeach()
list(JOIN C_COMPILERS ", " c_compilers)

# The archive: what the install holds, file for file, and a consumer built against it.
run("cpack" ${CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
file(GLOB archive ${WORK_DIR}/package/XCADSession-${VERSION}-*.tar.gz)
list(LENGTH archive count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no single .tar.gz: ${archive}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
run("unpacking" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/unpacked ${CMAKE_COMMAND} -E tar xzf ${archive})
file(GLOB unpacked ${WORK_DIR}/unpacked/XCADSession-${VERSION}-*)
file(GLOB_RECURSE installed_files RELATIVE ${prefix} ${prefix}/*)
file(GLOB_RECURSE packed_files RELATIVE ${unpacked} ${unpacked}/*)
list(SORT installed_files)
list(SORT packed_files)
if(NOT installed_files STREQUAL packed_files)
  message(FATAL_ERROR "the archive holds other files than the install:\n${packed_files}\n"
                      "installed:\n${installed_files}")
endif()
configure_and_build(archive_consumer ${CONSUMER_DIR} ${WORK_DIR}/archive_consumer
                    -DCMAKE_PREFIX_PATH=${unpacked})
run("archive consumer run" ${WORK_DIR}/archive_consumer/consumer)

# The build tree's export.
configure_and_build(build_tree_consumer ${CONSUMER_DIR} ${WORK_DIR}/build_tree_consumer
                    -DXCADSession_DIR=${BUILD_DIR})
run("build tree consumer run" ${WORK_DIR}/build_tree_consumer/consumer)

# The sources as a subproject: the library alone is configured and built (no test, benchmark,
# tool or Python package is needed).
configure_and_build(subproject_consumer ${CONSUMER_DIR} ${WORK_DIR}/subproject_consumer
                    -DXCADSESSION_SOURCE_DIR=${SOURCE_DIR} -DCMAKE_BUILD_TYPE=Debug)
run("subproject consumer run" ${WORK_DIR}/subproject_consumer/consumer)
message(STATUS "the library works installed, packed, from its build tree and as a subproject; "
               "pkg-config gives ${reported}; C (${c_compilers}) works")
