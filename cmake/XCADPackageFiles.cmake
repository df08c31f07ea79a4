# The package's files besides the library, its headers and its CMake files: the pkg-config file
# (relocatable, found from where it is installed), the licence and the change log.
set(xcad_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH xcad_pc_prefix_from_pcdir /xcad-prefix/${xcad_pc_dir} /xcad-prefix)
string(REGEX REPLACE "/$" "" xcad_pc_prefix_from_pcdir "${xcad_pc_prefix_from_pcdir}")
# On Linux, Libs carries the library's folder as the program's run path as well, so that a
# program built with the flags alone starts without LD_LIBRARY_PATH (Windows finds DLLs beside
# the program or on PATH instead).
set(xcad_pc_run_path "")
if(XCAD_PLATFORM_BACKEND STREQUAL "linux")
  set(xcad_pc_run_path " -Wl,-rpath,\${libdir}")
endif()
configure_file(cmake/XCADSession.pc.in ${CMAKE_CURRENT_BINARY_DIR}/XCADSession.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/XCADSession.pc DESTINATION ${xcad_pc_dir})
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
