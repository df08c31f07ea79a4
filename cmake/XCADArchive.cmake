# `cpack` in the build folder packs what `cmake --install` installs into one archive: a .tar.gz of
# the Linux install, a .zip of the Windows install, each holding one folder
# XCADSession-VERSION-SYSTEM with bin/, include/XCADSession/, lib/ and share/ as installed.
set(CPACK_PACKAGE_NAME XCADSession)
set(CPACK_PACKAGE_VENDOR XCADSession)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "XCAD mapping tables, their JSON interchange and synchronization stamps; PLM session helpers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(XCAD_PLATFORM_BACKEND STREQUAL "windows")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
