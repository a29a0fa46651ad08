# Installation and the Debian packages. Two components, one package each:
#   zephly  (zephly-updater)     the program, the tools, their manual pages,
#                                the desktop and autostart entries, the icons,
#                                the AppStream metainfo and the systemd user
#                                unit (tools/); no Qt
#   qt      (zephly-updater-qt)  the Qt display module, in a private folder
# The first recommends the second: a server installs without Qt.
include(GNUInstallDirs)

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

# Manual pages and the Debian changelog, compressed as Debian installs them
# (-n: no name or time stamp, so that a rebuild gives the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(zephly_packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(zephly_compressed_dir ${CMAKE_BINARY_DIR}/share/compressed)
set(zephly_compressed)
function(zephly_compress source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zephly_compressed_dir}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(zephly_compressed ${zephly_compressed} ${output} PARENT_SCOPE)
endfunction()
# The pages name the version they describe.
foreach(page zephly zephly-hosts zephly-msgsend)
  configure_file(${zephly_packaging_dir}/man/${page}.1 ${CMAKE_BINARY_DIR}/share/man/${page}.1
    @ONLY)
  zephly_compress(${CMAKE_BINARY_DIR}/share/man/${page}.1 ${zephly_compressed_dir}/${page}.1.gz)
  install(FILES ${zephly_compressed_dir}/${page}.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zephly)
endforeach()
zephly_compress(${zephly_packaging_dir}/debian/changelog
  ${zephly_compressed_dir}/changelog.Debian.gz)
add_custom_target(zephly_compressed_docs ALL DEPENDS ${zephly_compressed})

set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(zephly_packages zephly)
if(TARGET zephly_display_qt)
  list(APPEND zephly_packages qt)
endif()
set(CPACK_DEBIAN_ZEPHLY_PACKAGE_NAME zephly-updater)
set(CPACK_DEBIAN_QT_PACKAGE_NAME zephly-updater-qt)
# Each package carries the licence and the changelog in its own doc folder,
# and its lintian overrides. They are the packages' alone (EXCLUDE_FROM_ALL:
# cpack installs them, a plain cmake --install does not).
foreach(component IN LISTS zephly_packages)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${zephly_packaging_dir}/debian/copyright ${zephly_compressed_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${zephly_packaging_dir}/debian/overrides/${package}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component}
    EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${zephly_packages})
set(CPACK_PACKAGE_VENDOR "The Zephly Updater developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Zephly Updater developers <zephly@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The first line is the synopsis; the others are the extended description,
# each shorter than 80 columns.
set(CPACK_DEBIAN_ZEPHLY_DESCRIPTION "dynamic-DNS client with a tray icon
Zephly Updater keeps a dynamic-DNS service told of the current IP address
of each of your hosts, on a timer, without your attention. A host has a
login, a host name and domain or a group, and switches for the proxy port
and for hosts behind a router.
On a desktop it lives in the system tray; on a server it runs headless as
a systemd user service, and zephly-hosts manages its hosts.
The desktop display comes with the package zephly-updater-qt.")
set(CPACK_DEBIAN_QT_DESCRIPTION "Qt display module of Zephly Updater
The windows and the tray icon of the dynamic-DNS client Zephly Updater,
drawn with Qt 6. Without this module the program runs headless.")
set(CPACK_DEBIAN_ZEPHLY_PACKAGE_RECOMMENDS zephly-updater-qt)
set(CPACK_DEBIAN_QT_PACKAGE_SECTION net)
set(CPACK_DEBIAN_QT_PACKAGE_DEPENDS
  "zephly-updater (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
# The real dependencies (libc, libstdc++, Qt 6 Widgets for the module) are
# read from the installed binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib/zephly)
include(CPack)
