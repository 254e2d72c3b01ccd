# cmake -DCPACK=cpack -DCONFIG=CPackConfig.cmake -DOUT=DIR -P build_package.cmake
# Builds the Debian package into an emptied DIR, so DIR holds exactly one .deb.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result})")
endif()
