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

# The manual pages, and the package's copyright and changelog, as Debian
# keeps them (compressed, without a time stamp).
set(tavlets_gzipped)
foreach(source man/tavlet.1 man/tavletctl.1 doc/changelog)
    set(target ${PROJECT_BINARY_DIR}/share/${source}.gz)
    get_filename_component(folder ${target} DIRECTORY)
    add_custom_command(OUTPUT ${target}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                       COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/share/${source} > ${target}
                       DEPENDS ${PROJECT_SOURCE_DIR}/share/${source}
                       VERBATIM)
    list(APPEND tavlets_gzipped ${target})
endforeach()
add_custom_target(tavlets_docs ALL DEPENDS ${tavlets_gzipped})
install(FILES ${PROJECT_BINARY_DIR}/share/man/tavlet.1.gz
              ${PROJECT_BINARY_DIR}/share/man/tavletctl.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/share/doc/copyright ${PROJECT_BINARY_DIR}/share/doc/changelog.gz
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
