# Installation rules and the Debian packages (scripts/package): `telvora` (the program, its desktop
# entry, icon, man page, systemd units and licence) and `telvora-gsm-sim` (the modem simulator, for
# trying Telvora without a modem). Packages install under /usr; the units name /usr/bin/telvora.

set(TELVORA_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(TELVORA_MAN_DIR ${CMAKE_BINARY_DIR}/packaging/man/man1)

# A man page from the program's own --help, with the sections of packaging/<name>.h2m.
function(telvora_man_page target summary component)
    find_program(HELP2MAN help2man)
    if(NOT HELP2MAN)
        message(WARNING "help2man not found: no man page for ${target} (scripts/deps installs it)")
        return()
    endif()
    set(page ${TELVORA_MAN_DIR}/${target}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TELVORA_MAN_DIR}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info
            --name=${summary} --source=Telvora --version-string=${target}\ ${PROJECT_VERSION}
            --include=${TELVORA_PACKAGING}/${target}.h2m --output=${page} $<TARGET_FILE:${target}>
        COMMAND gzip -9nf ${page}
        DEPENDS ${target} ${TELVORA_PACKAGING}/${target}.h2m
        COMMENT "Man page of ${target}" VERBATIM)
    add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION share/man/man1 COMPONENT ${component})
endfunction()

# Debian's changelog, compressed as Debian keeps it, in each package's doc folder.
set(TELVORA_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${TELVORA_CHANGELOG}
    COMMAND gzip -9nc ${TELVORA_PACKAGING}/debian/changelog > ${TELVORA_CHANGELOG}
    DEPENDS ${TELVORA_PACKAGING}/debian/changelog)
add_custom_target(telvora-changelog ALL DEPENDS ${TELVORA_CHANGELOG})

# The program.
install(TARGETS telvora RUNTIME DESTINATION bin COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/telvora.desktop DESTINATION share/applications
    COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/telvora.svg DESTINATION share/icons/hicolor/scalable/apps
    COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/copyright ${TELVORA_CHANGELOG} DESTINATION share/doc/telvora
    COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/telvora.ini DESTINATION share/doc/telvora/examples
    COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/systemd/system/telvora.service DESTINATION lib/systemd/system
    COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/systemd/user/telvora.service DESTINATION lib/systemd/user
    COMPONENT telvora)
install(FILES ${TELVORA_PACKAGING}/systemd/telvora-modules.conf DESTINATION lib/modules-load.d
    RENAME telvora.conf COMPONENT telvora)
telvora_man_page(telvora "text-message gateway for a GSM modem" telvora)

# The simulator.
if(TARGET gsm-sim)
    install(TARGETS gsm-sim RUNTIME DESTINATION bin COMPONENT gsmsim)
    install(FILES ${TELVORA_PACKAGING}/copyright ${TELVORA_CHANGELOG}
        DESTINATION share/doc/telvora-gsm-sim COMPONENT gsmsim)
    install(FILES ${PROJECT_SOURCE_DIR}/tools/gsm-sim/README.md DESTINATION
        share/doc/telvora-gsm-sim COMPONENT gsmsim)
    telvora_man_page(gsm-sim "GSM modem simulator on a pseudo-terminal" gsmsim)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvora)
set(CPACK_PACKAGE_VENDOR "The Telvora developers")
# As in debian/changelog.
set(CPACK_PACKAGE_CONTACT "The Telvora developers <maintainers@telvora.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL telvora)
if(TARGET gsm-sim)
    list(APPEND CPACK_COMPONENTS_ALL gsmsim)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time (the SQL
# drivers, the platform plugins) and the accounting engines' ODBC layer are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_TELVORA_PACKAGE_NAME telvora)
set(CPACK_DEBIAN_TELVORA_PACKAGE_DEPENDS
    "adduser, qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-odbc, unixodbc, tdsodbc")
set(CPACK_DEBIAN_TELVORA_PACKAGE_SUGGESTS "telvora-gsm-sim, libreoffice-calc")
set(CPACK_DEBIAN_TELVORA_DESCRIPTION "text-message gateway for savings-and-credit cooperatives
Telvora drives a GSM modem on a serial port: it sends the queued messages and
answers members' balance and statement requests and key persons' daily
report requests from the accounting database (SQL Server through FreeTDS,
PostgreSQL, SQLite). It keeps an inbox, an outbox and drafts, and serves
schools and cable operators too.
.
The gateway runs with its windows, or without them as the systemd service
telvora.service under its own user, with its data in /var/lib/telvora.")
set(CPACK_DEBIAN_TELVORA_PACKAGE_CONTROL_EXTRA ${TELVORA_PACKAGING}/debian/postinst
    ${TELVORA_PACKAGING}/debian/prerm ${TELVORA_PACKAGING}/debian/postrm)

set(CPACK_DEBIAN_GSMSIM_PACKAGE_NAME telvora-gsm-sim)
set(CPACK_DEBIAN_GSMSIM_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_GSMSIM_DESCRIPTION "GSM modem simulator for trying Telvora without a modem
gsm-sim is a GSM modem on a pseudo-terminal: it answers AT commands in text
mode, keeps a message storage, announces arriving messages and rings, and can
be made slow or faulty on demand through a local control socket. Point
Telvora's modem port at its link to try the gateway without a modem.")

include(CPack)
