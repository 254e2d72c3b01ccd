# Shared helpers for the project's CMake files.

find_package(GTest REQUIRED)
include(GoogleTest)

# zorvenia_add_test(NAME SOURCES... [LIBS libs...])
# One GoogleTest program per area; each TEST becomes a CTest case. Tests run
# headless: SDL picks its offscreen video driver and no audio device.
function(zorvenia_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # The environment goes in through `cmake -E env`: gtest_discover_tests passes
  # only the first entry of a list given as the ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ZORVENIA_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZORVENIA_BUILD_DIR=${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST)
endfunction()

# zorvenia_add_bench(NAME SOURCES... [LIBS libs...]): a Google Benchmark program,
# built with the project and run by `make bench`, never by `make test`.
function(zorvenia_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZORVENIA_BENCHES ${name})
endfunction()
