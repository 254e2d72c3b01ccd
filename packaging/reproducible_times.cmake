# Run by CPack once the files are staged, before they are packed: every
# staged file, link and folder takes the time SOURCE_DATE_EPOCH names (set by
# the project's CPack configuration), so the package does not depend on when
# its files were built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set for the package")
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not set the staged files' times")
endif()
