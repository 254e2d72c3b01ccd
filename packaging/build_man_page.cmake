# cmake -DSCDOC=scdoc -DGZIP=gzip -DSOURCE=page.scd -DOUTPUT=page.gz -DEPOCH=SECONDS -P build_man_page.cmake
# Turns a scdoc source into a gzip-compressed roff page; fails on a syntax
# error. The page's date is EPOCH's (scdoc reads SOURCE_DATE_EPOCH), so two
# builds of one commit give the same bytes.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
execute_process(
  COMMAND ${SCDOC} INPUT_FILE ${SOURCE}
  COMMAND ${GZIP} -9n
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${SOURCE}: scdoc or gzip failed (${results})")
endif()
