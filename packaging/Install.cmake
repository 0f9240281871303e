# Install layout, in two components that are the two Debian packages (debian/*.install).
# Included from the top-level CMakeLists.
include(GNUInstallDirs)

set(APP_ID example.kestron.configurator)
set(PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The software's own version, as the About box and --version show it (the packages' version,
# in debian/changelog, grows beyond it with every release of the packages).
file(STRINGS ${CMAKE_SOURCE_DIR}/base/BuildConstants.h version_line REGEX "SoftwareVersion = ")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" CONFIGURATOR_VERSION "${version_line}")

# Two packages from one build: the command tool alone for servers and build machines
# (no display libraries), and the windows, which need it.
install(TARGETS configurator-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(TARGETS configurator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
# The modules (base/Module.h): the certificate code, loaded by both executables (crypto/), the
# history on libgit2 (history/git/), and the version query, loaded by the windows (net/). Beside the executable on Windows, in a folder
# of their own among the libraries elsewhere (one level down, where ldconfig has no business).
set(modules configurator_certificates:cli configurator_version_query:desktop)
if(CONFIGURATOR_HISTORY)
    list(APPEND modules configurator_history_module:cli)
endif()
foreach(pair ${modules})
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 module)
    list(GET pair 1 component)
    if(WIN32)
        install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    else()
        install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/configurator/modules
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT ${component})
    endif()
endforeach()
# The marker tells the executables that they run installed (core/InstalledCopyPosix.cpp), so that
# root too keeps its files in its data folder, not in bin/; so does the entry, for the windows alone.
install(FILES ${PKG_DIR}/configurator-cli.installed DESTINATION ${CMAKE_INSTALL_DATADIR}/configurator COMPONENT cli)
# The languages that ship, in the system-wide folder both executables look in (the command
# tool's texts --language reads them too).
install(FILES ${PKG_DIR}/LANGUAGE/German.lng DESTINATION ${CMAKE_INSTALL_DATADIR}/configurator/LANGUAGE
    COMPONENT cli)
install(FILES ${PKG_DIR}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT desktop)
install(FILES ${PKG_DIR}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT desktop)
install(FILES ${PKG_DIR}/configurator.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${APP_ID}.svg
    COMPONENT desktop)
foreach(px 16 24 32 48 64 128 256)
    install(FILES ${PKG_DIR}/icons/configurator-${px}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${px}x${px}/apps RENAME ${APP_ID}.png
        COMPONENT desktop)
endforeach()
# bash-completion loads a completion by the command's name.
install(FILES ${PKG_DIR}/configurator.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME configurator-cli
    COMPONENT cli)
install(FILES ${PKG_DIR}/configurator.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME configurator
    COMPONENT desktop)

# Each package carries its own copyright and change log, as Debian asks (in the Debian packages,
# dh installs the same two files, and the lintian overrides from debian/).
find_program(GZIP gzip)
set(docs ${CMAKE_SOURCE_DIR}/debian/copyright)
if(GZIP)
    set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
    add_custom_command(OUTPUT ${changelog_gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
        COMMAND ${GZIP} -9nc ${PKG_DIR}/changelog > ${changelog_gz}
        DEPENDS ${PKG_DIR}/changelog COMMENT "Change log" VERBATIM)
    add_custom_target(changelog ALL DEPENDS ${changelog_gz})
    list(APPEND docs ${changelog_gz})
endif()
foreach(pair cli:configurator-cli desktop:configurator)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# Man pages from each executable's --help, so they list every command of the table
# (help2man is written in Perl, so perl is there wherever it is).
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
            COMMAND perl -pi ${PKG_DIR}/man-commands.pl ${page}
            COMMAND gzip -9nf ${page}
            DEPENDS ${exe} ${PKG_DIR}/man-extra.h2m ${PKG_DIR}/man-commands.pl
            COMMENT "Man page of ${exe}" VERBATIM)
        list(APPEND man_pages ${page}.gz)
    endforeach()
    add_custom_target(manpages ALL DEPENDS ${man_pages})
    list(GET man_pages 0 desktop_page)
    list(GET man_pages 1 cli_page)
    install(FILES ${desktop_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT desktop)
    install(FILES ${cli_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
else()
    message(WARNING "help2man not found: no man pages (scripts/setup installs it)")
endif()
