# Where the installed programs live, and how a program of ours joins them.
#
# The program folder holds the programs, the hook library and the helpers
# side by side (they find each other there): <prefix>/lib/tavlets. Commands
# meant to be typed are also on the path.
include(GNUInstallDirs)
set(TAVLETS_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/tavlets")

# tavlets_install_program(target...): into the program folder.
function(tavlets_install_program)
    foreach(target IN LISTS ARGN)
        install(TARGETS ${target} RUNTIME DESTINATION ${TAVLETS_PROGRAM_DIR}
                                  LIBRARY DESTINATION ${TAVLETS_PROGRAM_DIR})
    endforeach()
endfunction()

# tavlets_install_configured(template destination [COMPONENT c]): a file that
# names installed programs by their full path (@TAVLET_PROGRAM@,
# @TAVLETS_PREFHELPER@), written when it is installed, so that the paths are
# those of the prefix it is installed under. The template's name without
# ".in" is the installed name.
function(tavlets_install_configured template destination)
    cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
    get_filename_component(name "${template}" NAME)
    string(REGEX REPLACE "\\.in$" "" name "${name}")
    set(component)
    if(ARG_COMPONENT)
        set(component COMPONENT ${ARG_COMPONENT})
    endif()
    install(CODE "
        set(TAVLET_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${TAVLETS_PROGRAM_DIR}/tavlet\")
        set(TAVLETS_PREFHELPER \"\${CMAKE_INSTALL_PREFIX}/${TAVLETS_PROGRAM_DIR}/prefhelper\")
        set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
        message(STATUS \"Installing: \${target}\")
        configure_file(\"${template}\" \"\${target}\" @ONLY)
        file(CHMOD \"\${target}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    " ${component})
endfunction()
