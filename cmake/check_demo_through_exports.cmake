# The test demo_through_exports: no file of demo/ names a service of the
# engine's table (engine/engine_exports.h) other than through it, as
# Engine.<service>.<Entry>: no direct call, no device method of the same
# name, no address taken. Comments and string literals are not looked at.
#   cmake -DSOURCE_DIR=... -P check_demo_through_exports.cmake
cmake_minimum_required(VERSION 3.22)
file(READ ${SOURCE_DIR}/engine/engine_exports.h table)
string(REGEX MATCHALL "\\(\\*[A-Za-z_][A-Za-z_0-9]*\\)" entries "${table}")
list(TRANSFORM entries REPLACE "^\\(\\*(.*)\\)$" "\\1")
list(LENGTH entries count)
if(count LESS 10)
  message(FATAL_ERROR "engine/engine_exports.h: found only ${count} entries; has the table's form changed?")
endif()

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/demo/*.h ${SOURCE_DIR}/demo/*.cpp)
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\"([^\"\\\\\n]|\\\\.)*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "Engine\\.[a-z]+\\.[A-Za-z_][A-Za-z_0-9]*" "" text "${text}")
  foreach(entry IN LISTS entries)
    if(text MATCHES "(^|[^A-Za-z_0-9])${entry}([^A-Za-z_0-9]|$)")
      list(APPEND faults "${source} reaches ${entry} directly, not through Engine")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "demo/ goes around the engine's table:\n  ${text}")
endif()
message(STATUS "demo/ reaches the ${count} services of the engine's table only through it")
