# The fuzz target over the order reader and the polling reply reader (fuzz/) needs clang and
# its libFuzzer runtime, while the rest builds with whatever compiler was chosen: it is built as
# a project of its own with clang++-14, and a short run of it is one of the tests.
find_program(TALVORO_CLANGXX NAMES clang++-14)
set(TALVORO_FUZZ_RUNTIME "")
if(TALVORO_CLANGXX)
    execute_process(COMMAND ${TALVORO_CLANGXX} --print-resource-dir
                    OUTPUT_VARIABLE recursos OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(TALVORO_FUZZ_RUNTIME "${recursos}/lib/linux/libclang_rt.fuzzer-x86_64.a")
endif()

if(NOT TALVORO_CLANGXX)
    message(STATUS "Fuzz target not built: clang++-14 not found (tools/dependencias.sh --testes)")
    return()
elseif(NOT EXISTS "${TALVORO_FUZZ_RUNTIME}")
    message(STATUS "Fuzz target not built: libFuzzer runtime not found at ${TALVORO_FUZZ_RUNTIME} "
                   "(tools/dependencias.sh --testes)")
    return()
endif()
message(STATUS "Fuzz target built with ${TALVORO_CLANGXX}")

include(ExternalProject)
string(REPLACE ";" "|" prefixos "${CMAKE_PREFIX_PATH}")
ExternalProject_Add(talvoro_fuzz
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TALVORO_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
               -DCMAKE_PREFIX_PATH=${prefixos}
    LIST_SEPARATOR |
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/fuzz/fuzz_leitor)

# Replays the regression inputs, then fuzzes for a few seconds from the test orders.
add_test(NAME FuzzLeitores
         COMMAND ${CMAKE_COMMAND} -DALVO=${CMAKE_BINARY_DIR}/fuzz/fuzz_leitor
                 -DPASTA=${CMAKE_BINARY_DIR}/fuzz-trabalho -DFONTE=${CMAKE_SOURCE_DIR}
                 -DSEGUNDOS=5 -P ${CMAKE_SOURCE_DIR}/fuzz/executa.cmake)
set_tests_properties(FuzzLeitores PROPERTIES TIMEOUT 120)
