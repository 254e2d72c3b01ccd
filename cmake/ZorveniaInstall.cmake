# Install rules: `cmake --install build --prefix P` (DESTDIR respected) gives
#   P/bin/{zorvenia,zorvenia-capture,alf,vantor-scene,vantor-play}  the programs;
#   P/share/zorvenia/Zorvenia.alf   the show's archive, architecture-independent:
#       the show and the capture look beside their executable first (a build
#       folder), then in ../share/zorvenia/ of their prefix;
#   P/share/{man,applications,icons,metainfo,doc}  pages, desktop entry, icon,
#       AppStream metadata, licence.
# Included at the end of the top-level CMakeLists.txt, once every program
# target exists; a program whose folder has not joined the build is skipped.

set(installed_programs)
foreach(program IN ITEMS zorvenia zorvenia-capture alf vantor-scene vantor-play)
  if(TARGET ${program})
    list(APPEND installed_programs ${program})
  endif()
endforeach()
install(TARGETS ${installed_programs} RUNTIME DESTINATION bin)
if(TARGET zorvenia OR TARGET zorvenia-capture)
  install(FILES ${CMAKE_BINARY_DIR}/Zorvenia.alf DESTINATION share/zorvenia)
endif()

# A stripped install (`cmake --install --strip`, and the package) also drops
# the compilers' .comment notes, as Debian's dh_strip does.
find_program(ZORVENIA_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY})
foreach(program IN LISTS installed_programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${ZORVENIA_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\"
                      RESULT_VARIABLE stripped)
      if(NOT stripped EQUAL 0)
        message(FATAL_ERROR \"objcopy could not strip .comment from ${program}\")
      endif()
    endif()")
endforeach()

add_subdirectory(${CMAKE_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)
include(ZorveniaPackage)
