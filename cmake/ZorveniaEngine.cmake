# The engine's floors: one static library per engine folder, bottom first.
# A floor links only floors below it, declared with BELOW, so a call from a
# floor to one above it does not link and a cycle cannot be declared; the
# test engine_floors (cmake/check_engine_floors.cmake) holds every engine
# file's includes to what its floor declares. The folder engine/ itself
# (start-up and the engine's exports) is the top: `vantor`, linking them all.
set(VANTOR_FLOORS core archive textures scene device dialogs materials render)

# vantor_floor(FLOOR SOURCES... [BELOW floors...] [USES libraries...])
# Makes vantor_FLOOR from engine/FLOOR's SOURCES, linking the floors BELOW
# it and the platform or system libraries it USES. vantor_FLOOR_alone links
# the whole library with nothing but those: it fails to build when the floor
# needs anything it did not declare.
function(vantor_floor floor)
  cmake_parse_arguments(ARG "" "" "SOURCES;BELOW;USES" ${ARGN})
  list(FIND VANTOR_FLOORS ${floor} rank)
  if(rank LESS 0)
    message(FATAL_ERROR "engine/${floor} is not one of the engine's floors (VANTOR_FLOORS)")
  endif()
  add_library(vantor_${floor} STATIC ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(vantor_${floor} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(below IN LISTS ARG_BELOW)
    list(FIND VANTOR_FLOORS ${below} belowRank)
    if(belowRank LESS 0 OR NOT belowRank LESS rank)
      message(FATAL_ERROR "engine/${floor} may use only floors below it, not engine/${below}")
    endif()
    target_link_libraries(vantor_${floor} PUBLIC vantor_${below})
  endforeach()
  target_link_libraries(vantor_${floor} PUBLIC ${ARG_USES})
  string(REPLACE ";" "+" below "${ARG_BELOW}")
  set_property(GLOBAL APPEND PROPERTY VANTOR_FLOOR_USES "${floor}=${below}")
  vantor_links_alone(vantor_${floor})
endfunction()

# An executable holding every object of `library` and only what it links.
function(vantor_links_alone library)
  if(EMSCRIPTEN)
    return()
  endif()
  add_executable(${library}_alone ${CMAKE_SOURCE_DIR}/engine/links_alone.cpp)
  target_link_libraries(${library}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
