# Release builds carry Debian's hardening flags, as dpkg-buildflags answers
# them with every hardening feature on (on bookworm: the strong stack
# protector, _FORTIFY_SOURCE, format checks, and read-only relocations bound
# at start, relro and bindnow). Its -g and -O2 are
# left out (Release chooses the optimisation, and the package is stripped),
# and so are the path maps, which name this folder (Release binaries hold no
# source paths anyway), and -Werror=format-security: printf-style wrappers
# that forward their format trip it without being unsafe, and a warning
# should not stop a build. Without dpkg-buildflags (not a Debian system) nothing
# is added.

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    set(hardening_env
        "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
        "DEB_CFLAGS_MAINT_STRIP=-g -O2 -Werror=format-security"
        "DEB_CXXFLAGS_MAINT_STRIP=-g -O2 -Werror=format-security")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env ${hardening_env} ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
    endforeach()
  endif()
endif()
