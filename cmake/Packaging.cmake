# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package: build/Quorvel_v<version>.deb). The program finds its assets in
# share/quorvel/assets beside bin/ (src/audio/asset_path.h); the desktop entry, the AppStream
# metainfo and the icon follow the freedesktop.org layout under the id org.quorvel.Quorvel; the
# system's settings file goes where the XDG base-directory rules look first
# (/etc/xdg/Quorvel/settings.json), as a configuration file dpkg keeps a distributor's edits of.
include(GNUInstallDirs)

set(QUORVEL_APP_ID org.quorvel.Quorvel)
set(QUORVEL_PACKAGE_MAINTAINER "Quorvel maintainers <maintainers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/${QUORVEL_APP_ID}.metainfo.xml.in
               ${packaging_dir}/${QUORVEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in ${packaging_dir}/copyright @ONLY)
# The changelog's date is the release's, in the form Debian changelogs give it.
execute_process(COMMAND date -u -R -d ${QUORVEL_RELEASE_DATE}
                OUTPUT_VARIABLE QUORVEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in ${packaging_dir}/changelog @ONLY)
file(WRITE ${packaging_dir}/conffiles "/etc/xdg/Quorvel/settings.json\n")

# The manual pages, from their scdoc sources, compressed as Debian installs them. Without scdoc
# (scripts/install-deps brings it) the package has none, which its check then says.
find_program(QUORVEL_SCDOC scdoc)
set(manual_pages)
if(QUORVEL_SCDOC)
  foreach(page quorvel.1 quorvel-tool.1)
    add_custom_command(OUTPUT ${packaging_dir}/${page}.gz
      COMMAND sh -c "\"$0\" < \"$1\" | gzip -9n > \"$2\"" ${QUORVEL_SCDOC}
              ${PROJECT_SOURCE_DIR}/packaging/man/${page}.scd ${packaging_dir}/${page}.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${page}.scd
      COMMENT "Writing the manual page ${page}"
      VERBATIM)
    list(APPEND manual_pages ${packaging_dir}/${page}.gz)
  endforeach()
else()
  message(STATUS "scdoc not found: the package will have no manual pages")
endif()
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${packaging_dir}/changelog ${packaging_dir}/changelog.gz
  DEPENDS ${packaging_dir}/changelog
  VERBATIM)
add_custom_target(quorvel_package_documents ALL DEPENDS ${manual_pages} ${packaging_dir}/changelog.gz)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The quorvel-tool without the gallery, which is a developer's tool (tools/quorvel-tool).
install(TARGETS quorvel-tool-packaged RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped as Debian strips: without the compiler's notes, which the program does not need.
if(CMAKE_OBJCOPY)
  foreach(program quorvel quorvel-tool)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")")
  endforeach()
endif()
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/settings.json DESTINATION /etc/xdg/Quorvel)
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
# The extended description alone: CPack puts the summary before it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quorvel plays a recorded orchestral accompaniment section by section at the\nchosen tempo, with a metronome, loops, skips, instrument-group stems with a\nmixer, a performance mode and named practice sessions, all driven from the\nkeyboard or a page-turner pedal. Everything it fetches is cached for offline\nuse. quorvel-tool checks score documents for content makers.")
# The libraries come from dpkg-shlibdeps; what the program loads by name comes from here: its
# two fonts, and the Wayland platform plugin where a Wayland session runs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-roboto-unhinted, fonts-material-design-icons-iconfont, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging_dir}/conffiles)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvel.invalid/")
include(CPack)
