# cmake -DALF=... -DSTAGING=... -DPACK_DIR=... -DARCHIVE=... -P pack_archive.cmake
#
# Links (or copies) the archive's members from STAGING into a fresh PACK_DIR,
# by kind: scenes, objects, JPEG pictures, tracker modules. Then packs PACK_DIR
# into ARCHIVE with `alf pack`, which names members by their relative paths.
foreach(var ALF STAGING PACK_DIR ARCHIVE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack_archive.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PACK_DIR})
file(GLOB_RECURSE members RELATIVE ${STAGING}
  ${STAGING}/*.lws ${STAGING}/*.lwo ${STAGING}/*.jpg ${STAGING}/*.it ${STAGING}/*.mod)
list(FILTER members EXCLUDE REGEX "^CMakeFiles/")
if(NOT members)
  message(FATAL_ERROR "nothing to pack in ${STAGING}")
endif()
foreach(member IN LISTS members)
  get_filename_component(dir "${member}" DIRECTORY)
  file(MAKE_DIRECTORY "${PACK_DIR}/${dir}")
  file(CREATE_LINK "${STAGING}/${member}" "${PACK_DIR}/${member}" COPY_ON_ERROR)
endforeach()

execute_process(COMMAND ${ALF} pack ${ARCHIVE} ${PACK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "alf pack failed (${result})")
endif()
