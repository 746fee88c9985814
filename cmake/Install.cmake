# What `cmake --install` puts under the prefix, and the .tar.gz that `cpack` makes of it:
#   bin/blobway                                   the game
#   share/blobway/assets/                         its assets (the source ones and the made ones)
#   share/applications/org.blobway.Blobway.desktop
#   share/icons/hicolor/<size>x<size>/apps/org.blobway.Blobway.png
#   share/metainfo/org.blobway.Blobway.metainfo.xml
#   share/man/man6/blobway.6
# The installed game finds its assets relative to its executable (app/main.cpp), so the prefix
# and an unpacked package run from any folder.
include(GNUInstallDirs)

set(BLOBWAY_APP_ID org.blobway.Blobway)
set(BLOBWAY_VERSION ${PROJECT_VERSION})  # for the metainfo file

install(TARGETS blobway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/blobway/assets)
# The made assets (sounds, music, skin previews, the gear); the build makes them with the game.
install(DIRECTORY ${PROJECT_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/blobway/assets)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${BLOBWAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS BLOBWAY_ICON_SIZES)
  install(FILES ${BLOBWAY_ICON_DIR}/${size}/blobway.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${BLOBWAY_APP_ID}.png)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/dist/${BLOBWAY_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/dist/${BLOBWAY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/${BLOBWAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/blobway.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME blobway)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR blobway)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A 3D runner game: steer a soft blob along a winding road")
set(CPACK_PACKAGE_FILE_NAME blobway-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
