# Installation. Two components, which the Debian packages (debian/) split the
# same way:
#   zephly  (zephly-updater)     the program, the tools, their manual pages,
#                                the desktop and autostart entries, the icons,
#                                the AppStream metainfo, the systemd user unit
#                                and the system unit; no Qt
#   qt      (zephly-updater-qt)  the Qt display module, in a private folder
# The first recommends the second: a server installs without Qt.
include(GNUInstallDirs)

# Where the system unit goes: below the prefix unless a distribution names
# its own folder (Debian 12 keeps units in /lib/systemd/system).
set(ZEPHLY_SYSTEMD_SYSTEM_UNIT_DIR lib/systemd/system CACHE STRING
  "Folder of the systemd system unit, absolute or relative to the prefix")

install(TARGETS zephly RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT zephly)
if(TARGET zephly_display_qt)
  # bin/zephly finds it at ../<libdir>/zephly/ (display/PrivateDisplayChoice.cpp).
  install(TARGETS zephly_display_qt LIBRARY DESTINATION ${ZEPHLY_MODULE_INSTALL_DIR}
    COMPONENT qt)
endif()

set(zephly_desktop_dir ${CMAKE_SOURCE_DIR}/app/desktop)
install(FILES ${zephly_desktop_dir}/zephly.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT zephly)
install(FILES ${zephly_desktop_dir}/zephly-autostart.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zephly COMPONENT zephly)
install(FILES ${zephly_desktop_dir}/org.orsek.ZephlyUpdater.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT zephly)

# The systemd units (see README): the user unit for a user's own instance,
# the system unit for a server. They are made at install time, so that their
# ExecStart names the prefix actually installed to (cmake --install --prefix).
install(CODE "
  set(ZEPHLY_INSTALL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${zephly_desktop_dir}/zephly.service\"
    \"${CMAKE_BINARY_DIR}/units/user/zephly.service\" @ONLY)
  configure_file(\"${zephly_desktop_dir}/zephly-system.service\"
    \"${CMAKE_BINARY_DIR}/units/system/zephly.service\" @ONLY)
" COMPONENT zephly)
install(FILES ${CMAKE_BINARY_DIR}/units/user/zephly.service DESTINATION lib/systemd/user
  COMPONENT zephly)
install(FILES ${CMAKE_BINARY_DIR}/units/system/zephly.service
  DESTINATION ${ZEPHLY_SYSTEMD_SYSTEM_UNIT_DIR} COMPONENT zephly)

# Manual pages, compressed as Debian installs them (-n: no name or time
# stamp, so that a rebuild gives the same bytes). They name the version they
# describe.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(zephly_man_dir ${CMAKE_SOURCE_DIR}/packaging/man)
set(zephly_compressed_dir ${CMAKE_BINARY_DIR}/share/compressed)
set(zephly_compressed)
foreach(page zephly zephly-hosts zephly-msgsend)
  configure_file(${zephly_man_dir}/${page}.1 ${CMAKE_BINARY_DIR}/share/man/${page}.1 @ONLY)
  set(output ${zephly_compressed_dir}/${page}.1.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zephly_compressed_dir}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/share/man/${page}.1 > ${output}
    DEPENDS ${CMAKE_BINARY_DIR}/share/man/${page}.1
    VERBATIM)
  list(APPEND zephly_compressed ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zephly)
endforeach()
add_custom_target(zephly_compressed_docs ALL DEPENDS ${zephly_compressed})
