# Installing the game as a desktop program, and its Debian package.
#
#   cmake --install build                          as root: /usr/local
#   cmake --install build --prefix ~/.local        as a user
#   cd build && cpack -G DEB                       terrivox_VERSION_ARCH.deb for /usr
#
# Installed: bin/terrivox; share/applications/terrivox.desktop; the icon at
# 48 and 128 pixels under share/icons/hicolor, drawn at build time by the
# game's own headless machine (tools/icon); the manual page in section 6.

include(GNUInstallDirs)

if(TARGET terrivox)
  install(TARGETS terrivox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The icon: drawn by terrivox-icon, which writes the page's pixels as PNGs
# through the console's page writer.
add_executable(terrivox-icon ${CMAKE_SOURCE_DIR}/tools/icon/icon_main.cpp)
target_link_libraries(terrivox-icon PRIVATE terrivox_console)
set(terrivox_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(terrivox_icon_sizes 48x48 128x128)
set(terrivox_icons)
foreach(size IN LISTS terrivox_icon_sizes)
  list(APPEND terrivox_icons ${terrivox_icon_dir}/${size}/terrivox.png)
endforeach()
add_custom_command(
  OUTPUT ${terrivox_icons}
  COMMAND terrivox-icon ${terrivox_icon_dir}
  DEPENDS terrivox-icon
  COMMENT "Drawing the icons")

# The manual page, compressed as Debian keeps manual pages.
set(terrivox_manual ${CMAKE_BINARY_DIR}/man/terrivox.6.gz)
add_custom_command(
  OUTPUT ${terrivox_manual}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/data/man/terrivox.6 ${terrivox_manual}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/man/terrivox.6
  VERBATIM)

add_custom_target(terrivox_desktop_files ALL DEPENDS ${terrivox_icons} ${terrivox_manual})

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/terrivox.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS terrivox_icon_sizes)
  install(FILES ${terrivox_icon_dir}/${size}/terrivox.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${terrivox_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: what `cmake --install` puts under /usr. Its library
# dependencies are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME terrivox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TERRIVOX")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player territory game for one keyboard")
set(CPACK_PACKAGE_CONTACT "TERRIVOX developers <terrivox@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# F12's pictures go to the folder xdg-user-dir names (else ~/Pictures).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "two-player territory game for one keyboard\n Green and Red take turns to claim territory on a 320 x 200, 16-colour\n field: they steer cursors with the numeric keypad, draw outlines with a\n pen that costs fuel, and paint the regions they enclose. The side that\n leads when the field is nearly full wins.")
include(CPack)
