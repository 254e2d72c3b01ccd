# Install rules: `cmake --install build --prefix P` (DESTDIR respected) gives
#   P/lib/zorvenia/{zorvenia,zorvenia-capture,Zorvenia.alf}  the show finds its
#       archive beside its own executable, so the two programs stay together;
#   P/bin/zorvenia, P/bin/zorvenia-capture   relative links to them;
#   P/bin/{alf,vantor-scene,vantor-play}     the tools;
#   P/share/{man,applications,icons,doc}     pages, desktop entry, icon, licence.
# Included at the end of the top-level CMakeLists.txt, once every program
# target exists; a program whose folder has not joined the build is skipped.

set(ZORVENIA_INSTALL_PKGDIR lib/zorvenia CACHE STRING
    "Where the show's programs and archive go, relative to the prefix")

set(show_programs)
foreach(program IN ITEMS zorvenia zorvenia-capture)
  if(TARGET ${program})
    list(APPEND show_programs ${program})
  endif()
endforeach()

if(show_programs)
  install(TARGETS ${show_programs} RUNTIME DESTINATION ${ZORVENIA_INSTALL_PKGDIR})
  install(FILES ${CMAKE_BINARY_DIR}/Zorvenia.alf DESTINATION ${ZORVENIA_INSTALL_PKGDIR})
  # The links are made in the build tree and installed as links (file(INSTALL)
  # copies a symbolic link as a link), so DESTDIR and the install manifest
  # cover them like any other file.
  file(RELATIVE_PATH bin_to_pkgdir /prefix/bin /prefix/${ZORVENIA_INSTALL_PKGDIR})
  foreach(program IN LISTS show_programs)
    set(link ${CMAKE_BINARY_DIR}/install-links/${program})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
    file(CREATE_LINK ${bin_to_pkgdir}/${program} ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION bin)
  endforeach()
endif()

foreach(tool IN ITEMS alf vantor-scene vantor-play)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION bin)
  endif()
endforeach()

add_subdirectory(${CMAKE_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)
include(ZorveniaPackage)
