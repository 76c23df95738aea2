# The fuzz targets (tests/fuzz) need clang's libFuzzer, so they are a sub-build of their own in
# fuzz/, made with clang when it can make a fuzzer here, and each runs a bounded number of inputs
# under CTest. scripts/fuzz.sh runs them long. Not in the sanitizer build: its sanitizer runtime and
# clang's would meet in one process.
include(ExternalProject)

if(SILK_SANITIZE)
    return()
endif()
find_program(SILK_CLANGXX NAMES clang++ clang++-14)
find_program(SILK_CLANG NAMES clang clang-14)
if(NOT SILK_CLANGXX OR NOT SILK_CLANG)
    message(STATUS "Fuzz targets: no clang; not built (install clang and libclang-rt-14-dev)")
    return()
endif()
if(NOT DEFINED SILK_CLANG_FUZZER)
    set(probe "${CMAKE_BINARY_DIR}/fuzz-probe")
    file(MAKE_DIRECTORY "${probe}")
    file(WRITE "${probe}/probe.cpp"
        "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND "${SILK_CLANGXX}" -fsanitize=fuzzer,address,undefined "${probe}/probe.cpp" -o "${probe}/probe"
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
        set(SILK_CLANG_FUZZER ON CACHE INTERNAL "clang makes libFuzzer programs")
    else()
        set(SILK_CLANG_FUZZER OFF CACHE INTERNAL "clang makes libFuzzer programs")
    endif()
endif()
if(NOT SILK_CLANG_FUZZER)
    message(STATUS "Fuzz targets: clang cannot link -fsanitize=fuzzer; not built (install libclang-rt-14-dev)")
    return()
endif()

ExternalProject_Add(silk_fuzzers
    SOURCE_DIR "${CMAKE_SOURCE_DIR}/tests/fuzz"
    BINARY_DIR "${CMAKE_BINARY_DIR}/fuzz"
    CMAKE_ARGS "-DCMAKE_CXX_COMPILER=${SILK_CLANGXX}" "-DCMAKE_C_COMPILER=${SILK_CLANG}"
               "-DSILK_SPRITE_PICTURES=${CMAKE_BINARY_DIR}/generated/assets/sprites"
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

# Inputs and dictionary per target, from the list scripts/fuzz.sh reads too.
set(fuzz_list "${CMAKE_SOURCE_DIR}/tests/fuzz/targets.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${fuzz_list}")
file(STRINGS "${fuzz_list}" fuzz_targets REGEX "^[a-z]")
foreach(line ${fuzz_targets})
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 runs)
    list(GET fields 2 dict)
    if(dict STREQUAL "-")
        set(dict "")
    else()
        set(dict "${CMAKE_SOURCE_DIR}/tests/fuzz/${dict}")
    endif()
    add_test(NAME fuzz.${name} COMMAND bash "${CMAKE_SOURCE_DIR}/tests/fuzz/run_bounded.sh"
             "${CMAKE_BINARY_DIR}/fuzz/bin/fuzz-${name}" "${CMAKE_BINARY_DIR}/test-data/fuzz/${name}" ${runs} "${dict}")
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
endforeach()
