# libopenmpt from Debian's source package (scripts/install-deps.sh web unpacks
# it under WEB_SOURCES): the sources its Makefile.am lists for the library,
# compiled with em++. No zlib, mpg123 or Vorbis: the show's modules need none.
file(GLOB openmpt_dir LIST_DIRECTORIES true "${WEB_SOURCES}/libopenmpt-*")
if(NOT openmpt_dir)
  message(FATAL_ERROR "libopenmpt's source is not under ${WEB_SOURCES}: run scripts/install-deps.sh web")
endif()
file(STRINGS "${openmpt_dir}/Makefile.am" openmpt_lines
     REGEX "^(MPT_FILES_[A-Z_]+|libopenmpt_la_SOURCES) \\+= .*\\.cpp$")
set(openmpt_sources "")
foreach(line IN LISTS openmpt_lines)
  string(REGEX REPLACE "^.* \\+= " "" file "${line}")
  list(APPEND openmpt_sources "${openmpt_dir}/${file}")
endforeach()

add_library(web_openmpt STATIC ${openmpt_sources})
set_target_properties(web_openmpt PROPERTIES CXX_STANDARD 17)
target_compile_definitions(web_openmpt PRIVATE LIBOPENMPT_BUILD)
target_include_directories(web_openmpt PRIVATE
  "${openmpt_dir}" "${openmpt_dir}/src" "${openmpt_dir}/common" "${openmpt_dir}/build/svn_version")
target_include_directories(web_openmpt SYSTEM INTERFACE "${openmpt_dir}")
# Third-party code: its warnings are not ours to mend.
target_compile_options(web_openmpt PRIVATE -w)
