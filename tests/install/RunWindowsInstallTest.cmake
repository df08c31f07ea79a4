# Windows cross build: installs the build into a fresh prefix with cmake --install, then builds
# with the same toolchain, against the installed package, a consumer that includes <windows.h>
# on both sides of every installed header, a C program that uses nothing but XCADSession.h and
# the import library, and the guide's examples from their installed folder; runs them under the
# emulator with the prefix's bin folder (the DLL) on the search path. Then the same consumer
# against the unpacked .zip that cpack makes of the install.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} failed (${status}):\n${out}\n${err}")
  endif()
  message(STATUS "${name}: ${out}")
endfunction()

# configure_and_build(NAME SOURCE_DIR BINARY_DIR [PACKAGE_PREFIX])
function(configure_and_build name source binary)
  set(package_prefix ${prefix})
  if(ARGC GREATER 3)
    set(package_prefix ${ARGV3})
  endif()
  run("${name} configuration" ${CMAKE_COMMAND} -S ${source} -B ${binary} -G Ninja
      -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
      # The toolchain searches packages under its own root only: name the package folder.
      -DXCADSession_DIR=${package_prefix}/lib/cmake/XCADSession
      -DCMAKE_BUILD_TYPE=Release)
  run("${name} build" ${CMAKE_COMMAND} --build ${binary})
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file bin/XCADSession.dll lib/XCADSession.lib include/XCADSession/XCADSessionVersion.h
             share/doc/XCADSession/LICENSE share/XCADSession/schema/mapping-v12.schema.json)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

configure_and_build(consumer ${CONSUMER_DIR} ${WORK_DIR}/consumer)
configure_and_build(examples ${prefix}/share/doc/XCADSession/examples ${WORK_DIR}/examples)
run("C consumer build" ${C_COMPILER} -std=c99 -pedantic-errors -Wall -Wextra -Werror ${C_CONSUMER}
    -I${prefix}/include/XCADSession ${prefix}/lib/XCADSession.lib -o ${WORK_DIR}/c_consumer.exe)
set(ENV{WINEPATH} ${prefix}/bin)
run("consumer run" ${EMULATOR} ${WORK_DIR}/consumer/consumer.exe)
run("C consumer run" ${EMULATOR} ${WORK_DIR}/c_consumer.exe)
run("c_round_trip" ${EMULATOR} ${WORK_DIR}/examples/c_round_trip.exe)
set(ENV{DONOTUSE_ENABLEXSSGEN} 1)
run("mapping_round_trip" ${EMULATOR} ${WORK_DIR}/examples/mapping_round_trip.exe)
set(ENV{XCAD_SETTINGS_DIR} ${WORK_DIR}/settings)
run("session_helpers" ${EMULATOR} ${WORK_DIR}/examples/session_helpers.exe)
unset(ENV{DONOTUSE_ENABLEXSSGEN})

# The archive of the install.
run("cpack" ${CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
file(GLOB archive ${WORK_DIR}/package/XCADSession-*-windows-x64.zip)
list(LENGTH archive count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no single .zip: ${archive}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
run("unpacking" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/unpacked ${CMAKE_COMMAND} -E tar xf ${archive})
file(GLOB unpacked ${WORK_DIR}/unpacked/XCADSession-*-windows-x64)
foreach(file bin/XCADSession.dll lib/XCADSession.lib include/XCADSession/XCADSessionVersion.h)
  if(NOT EXISTS ${unpacked}/${file})
    message(FATAL_ERROR "not in the archive: ${file}")
  endif()
endforeach()
configure_and_build(archive_consumer ${CONSUMER_DIR} ${WORK_DIR}/archive_consumer ${unpacked})
set(ENV{WINEPATH} ${unpacked}/bin)
run("archive consumer run" ${EMULATOR} ${WORK_DIR}/archive_consumer/consumer.exe)
