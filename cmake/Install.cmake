# Installation and the Debian package: the program, the Qt display module,
# the desktop entry with its icon, and an autostart entry that a user copies
# to enable start at login (see README).
include(GNUInstallDirs)

install(TARGETS zephly RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zephly_display_qt)
  # bin/zephly finds it at ../<libdir>/zephly/ (display/PrivateDisplayChoice.cpp).
  install(TARGETS zephly_display_qt LIBRARY DESTINATION ${ZEPHLY_MODULE_INSTALL_DIR})
endif()

set(zephly_desktop_dir ${CMAKE_SOURCE_DIR}/app/desktop)
install(FILES ${zephly_desktop_dir}/zephly.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zephly_desktop_dir}/zephly-autostart.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zephly)

# The desktop icon is the program's own large icon, read back from the
# resources attached to the built executable.
set(zephly_icon_png ${CMAKE_BINARY_DIR}/share/zephly.png)
add_custom_command(OUTPUT ${zephly_icon_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share
  COMMAND icon2png $<TARGET_FILE:zephly> ${zephly_icon_png} 32
  DEPENDS zephly icon2png
  COMMENT "Desktop icon from the program's resources")
add_custom_target(zephly_icon ALL DEPENDS ${zephly_icon_png})
install(FILES ${zephly_icon_png}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephly-updater)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zephly Updater developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dynamic-DNS client with a tray icon")
set(CPACK_PACKAGE_DESCRIPTION
  "Keeps a dynamic-DNS service told of each host's current address, on a timer, from the tray.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zephly Updater developers <zephly@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The real dependencies (libc, libstdc++, Qt 6 Widgets for the display
# module) are read from the installed binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib/zephly)
include(CPack)
