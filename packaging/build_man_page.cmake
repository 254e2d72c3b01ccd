# cmake -DSCDOC=scdoc -DGZIP=gzip -DSOURCE=page.scd -DOUTPUT=page.gz -P build_man_page.cmake
# Turns a scdoc source into a gzip-compressed roff page; fails on a syntax error.
execute_process(
  COMMAND ${SCDOC} INPUT_FILE ${SOURCE}
  COMMAND ${GZIP} -9n
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${SOURCE}: scdoc or gzip failed (${results})")
endif()
