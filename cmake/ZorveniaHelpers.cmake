# Shared helpers for the project's CMake files.

# The tests and the benchmarks join the build when their libraries are
# installed: `make run` builds and plays without them, `make test` and
# `make bench` install them first (scripts/install-deps.sh).
find_package(GTest QUIET)
find_package(benchmark QUIET)

if(GTest_FOUND)
  include(GoogleTest)
  # The shared entry of every test program (tests/test_main.cpp) sets the
  # headless SDL drivers and ZORVENIA_SOURCE_DIR / ZORVENIA_BUILD_DIR.
  add_library(zorvenia_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(zorvenia_test_main PUBLIC GTest::gtest GTest::gmock)
  target_include_directories(zorvenia_test_main PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(zorvenia_test_main PRIVATE
    ZORVENIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZORVENIA_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()

# zorvenia_add_test(NAME [GL_DIALECTS] SOURCES... [LIBS libs...] [PROPERTIES prop value...])
# One GoogleTest program per area; each TEST becomes a CTest case, with the
# CTest PROPERTIES given (a fixture the whole program needs, for instance).
# GL_DIALECTS: every case runs twice, on an OpenGL 3.3 core context (name
# suffix .gl33) and on a strict OpenGL ES 3.0 one (.es3), chosen through
# ZORVENIA_GL (tests/test_main.cpp makes ES contexts strict 3.0).
function(zorvenia_add_test name)
  cmake_parse_arguments(ARG "GL_DIALECTS" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zorvenia_test_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NOT ARG_GL_DIALECTS)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ${ARG_PROPERTIES})
    return()
  endif()
  foreach(dialect gl33 es3)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST
      TEST_SUFFIX .${dialect}
      TEST_LIST ${name}_${dialect}_tests
      PROPERTIES ${ARG_PROPERTIES} ENVIRONMENT ZORVENIA_GL=${dialect})
  endforeach()
endfunction()

# zorvenia_add_bench(NAME SOURCES... [LIBS libs...]): a Google Benchmark program,
# built with the project and run by `make bench`, never by `make test`.
function(zorvenia_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZORVENIA_BENCHES ${name})
endfunction()
