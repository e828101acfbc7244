# One interface target carries the language standard and the strictness flags;
# every target of the project links it.
add_library(tavlets_options INTERFACE)
target_compile_features(tavlets_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(tavlets_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
target_include_directories(tavlets_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(TAVLETS_SANITIZE)
    # The file records are packed, as the formats lay them out; reading their
    # fields in place is fine on the processors we build for, so the alignment
    # check stays off.
    target_compile_options(tavlets_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize=alignment -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    target_link_options(tavlets_options INTERFACE -fsanitize=address,undefined)
endif()

# tavlets_add_test(NAME sources... LIBS libs... [SERIAL])
# One test executable per tested unit; CTest lists each GoogleTest case. SERIAL
# tests run alone: those that time a real X server's key handling.
function(tavlets_add_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE tavlets_options ${ARG_LIBS} GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    set(serial "")
    if(ARG_SERIAL)
        set(serial RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "TAVLETS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
                                    ${serial})
endfunction()
