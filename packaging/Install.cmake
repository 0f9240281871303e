# Install layout and the Debian package. Included from the top-level CMakeLists.
include(GNUInstallDirs)

set(APP_ID example.kestron.configurator)
set(PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The package version is the one the About box shows.
file(STRINGS ${CMAKE_SOURCE_DIR}/base/BuildConstants.h version_line REGEX "SoftwareVersion = ")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" CONFIGURATOR_VERSION "${version_line}")

install(TARGETS configurator configurator-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The entry also tells the executables that they run installed (core/Workspace.cpp).
install(FILES ${PKG_DIR}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PKG_DIR}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PKG_DIR}/configurator.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${APP_ID}.svg)
install(FILES ${PKG_DIR}/configurator-256.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${APP_ID}.png)
# bash-completion loads a completion by the command's name.
foreach(exe configurator configurator-cli)
    install(FILES ${PKG_DIR}/configurator.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${exe})
endforeach()

# Man pages from each executable's --help, so they list every command of the table.
find_program(HELP2MAN help2man)
if(HELP2MAN)
    set(man_pages)
    foreach(exe configurator configurator-cli)
        if(exe STREQUAL "configurator")
            set(what "desktop configurator and command tool of the CX40918 gateway")
        else()
            set(what "command tool of the CX40918 gateway, without a display")
        endif()
        set(page ${CMAKE_BINARY_DIR}/man/${exe}.1)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${HELP2MAN} --no-info --section 1 --name ${what}
                --include ${PKG_DIR}/man-extra.h2m --output ${page} $<TARGET_FILE:${exe}>
            COMMAND gzip -9nf ${page}
            DEPENDS ${exe} ${PKG_DIR}/man-extra.h2m
            COMMENT "Man page of ${exe}" VERBATIM)
        list(APPEND man_pages ${page}.gz)
    endforeach()
    add_custom_target(manpages ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(WARNING "help2man not found: no man pages (scripts/setup installs it)")
endif()

set(CPACK_PACKAGE_NAME configurator)
set(CPACK_PACKAGE_VERSION ${CONFIGURATOR_VERSION})
set(CPACK_PACKAGE_VENDOR Kestron)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the CX40918 IEC 61850 server / serial gateway")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Creates and edits the gateway's configurations, compiles them into the device's memory images\n"
    "and hands them to the device family's updater. configurator is the desktop application;\n"
    "configurator-cli runs the same commands without a display.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Kestron configurator developers <configurator@kestron.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see it: the windows' platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
set(CPACK_GENERATOR DEB)
include(CPack)
