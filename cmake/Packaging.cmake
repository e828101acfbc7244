# Everything `cmake --install` lays out besides the programs (which each
# program's own folder installs with tavlets_install_program), and the Debian
# package CPack builds from it: `cpack -G DEB` in the build folder.

# Commands on the path: tavletctl itself, and the program through a link into
# its folder (it finds its hook library and helpers beside its real path).
install(TARGETS tavletctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH tavlets_bin_to_program "/${CMAKE_INSTALL_BINDIR}"
     "/${TAVLETS_PROGRAM_DIR}/tavlet")
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavlet\")
    message(STATUS \"Installing: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${tavlets_bin_to_program}\" \"\${link}\" SYMBOLIC)
")

# The polkit action that lets the program start prefhelper as the administrator.
tavlets_install_configured(${PROJECT_SOURCE_DIR}/share/polkit/com.penwright.Tavlets.prefhelper.policy.in
                           ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)
# The software centre's description.
install(FILES ${PROJECT_SOURCE_DIR}/share/metainfo/com.penwright.Tavlets.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)

# The manual page of tavletctl, and the package's copyright and changelog, as
# Debian keeps them (compressed, without a time stamp).
set(tavlets_man ${PROJECT_BINARY_DIR}/share/man/tavletctl.1.gz)
set(tavlets_changelog ${PROJECT_BINARY_DIR}/share/doc/changelog.gz)
add_custom_command(OUTPUT ${tavlets_man} ${tavlets_changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/man
                           ${PROJECT_BINARY_DIR}/share/doc
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/share/man/tavletctl.1 > ${tavlets_man}
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/share/doc/changelog > ${tavlets_changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/share/man/tavletctl.1
                           ${PROJECT_SOURCE_DIR}/share/doc/changelog
                   VERBATIM)
add_custom_target(tavlets_docs ALL DEPENDS ${tavlets_man} ${tavlets_changelog})
install(FILES ${tavlets_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/share/doc/copyright ${tavlets_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavlets)

# The Debian package: one package with every program; its library
# dependencies come from dpkg-shlibdeps, pkexec (which runs prefhelper) and a
# dictionary are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlets)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Penwright Software Solutions")
set(CPACK_PACKAGE_CONTACT "Penwright Software Solutions <support@penwright.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text expander for X11 desktops")
set(CPACK_PACKAGE_DESCRIPTION
    "Type an abbreviation in any program and Tavlets erases it and types or
pastes the whole text in its place. Replacements can be rich text and can
hold special keys, key combinations, delays and date and time fields.
Tavlet files can be shared on a network drive; tavletctl works with them
from the command line.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tavlets)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
