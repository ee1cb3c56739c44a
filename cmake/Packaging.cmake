# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package: build/Quorvel_v<version>.deb). The program finds its assets in
# share/quorvel/assets beside bin/ (src/audio/asset_path.h); the desktop entry, the AppStream
# metainfo and the icon follow the freedesktop.org layout under the id org.quorvel.Quorvel.
include(GNUInstallDirs)

set(QUORVEL_APP_ID org.quorvel.Quorvel)
set(QUORVEL_PACKAGE_MAINTAINER "Quorvel maintainers <maintainers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/${QUORVEL_APP_ID}.metainfo.xml.in
               ${packaging_dir}/${QUORVEL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS quorvel quorvel-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The pictures are built into the program; the sounds are read from files.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/audio DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel/assets)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/${QUORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${QUORVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon as quorvel-artwork draws it, at 256 px and as an SVG.
install(FILES ${PROJECT_SOURCE_DIR}/assets/images/quorvel_icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORVEL_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/assets/images/quorvel_icon_256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${QUORVEL_APP_ID}.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practice companion for concerto soloists")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME Quorvel_v${PROJECT_VERSION}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "practice companion for concerto soloists\nQuorvel plays a recorded orchestral accompaniment section by section at the\nchosen tempo, with a metronome, loops, skips, instrument-group stems with a\nmixer, a performance mode and named practice sessions, all driven from the\nkeyboard or a page-turner pedal. Everything it fetches is cached for offline\nuse. quorvel-tool checks score documents for content makers.")
# The libraries come from dpkg-shlibdeps; what the program loads by name comes from here: its
# two fonts, and the Wayland platform plugin where a Wayland session runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-roboto-unhinted, fonts-material-design-icons-iconfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
