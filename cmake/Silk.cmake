# Small helpers so each folder of the engine and the game is one library, each test folder one
# test program and each benchmark one program, without a CMakeLists in every folder.

# silk_module(NAME DIR [DEPS ...]): a static library of every .cpp under DIR (an interface
# library while the folder has no sources yet).
function(silk_module name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARGN} silk_options)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARGN} silk_options)
    endif()
endfunction()

# Component types register themselves from static initialisers, which a linker drops from a static
# archive when nothing names them; programs therefore take our own archives whole. The archives are
# named once, as one linker option, and linked normally as well for their usage requirements: the
# normal pass then finds nothing left to pull in, so nothing is defined twice.
function(silk_link_whole target)
    target_link_libraries(${target} PRIVATE ${ARGN})
    set(files)
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            get_target_property(kind ${lib} TYPE)
            if(kind STREQUAL "STATIC_LIBRARY")
                list(APPEND files "$<TARGET_FILE:${lib}>")
            endif()
        endif()
    endforeach()
    if(files)
        list(REMOVE_DUPLICATES files)
        list(JOIN files "," joined)
        target_link_options(${target} PRIVATE "-Wl,--whole-archive,${joined},--no-whole-archive")
    endif()
endfunction()

# silk_tests(NAME DIR LIBS ...): one GoogleTest program of every *_test.cpp under DIR.
function(silk_tests name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    silk_link_whole(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock silk_options)
    target_compile_definitions(${name} PRIVATE SILK_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
    if(SILK_SANITIZE AND name IN_LIST SILK_GL_TEST_PROGRAMS)
        target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/no_leak_check.cpp")
    endif()
    # One variable only: the discovery step splits a list-valued property apart. The asset folder is
    # compiled in, and GL programs turn their own leak check off (tests/support/no_leak_check.cpp).
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endfunction()

# silk_bench(AREA SOURCES... LIBS ...): build/bin/bench-AREA.
function(silk_bench area)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(bench-${area} ${B_SOURCES})
    target_include_directories(bench-${area} PRIVATE "${CMAKE_SOURCE_DIR}")
    silk_link_whole(bench-${area} ${B_LIBS})
    target_link_libraries(bench-${area} PRIVATE benchmark::benchmark silk_options)
endfunction()

# GCC's "undefined" leaves out float-to-integer conversions that overflow; numbers from scripts, saves
# and scene files reach such conversions, so the sanitizer build checks them too.
if(SILK_SANITIZE)
    target_compile_options(silk_options INTERFACE -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
    target_link_options(silk_options INTERFACE -fsanitize=float-cast-overflow)
endif()
