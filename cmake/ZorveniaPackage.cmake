# The Debian package from the build folder: the `package` target (CPack)
# writes build/zorvenia_<version>_<arch>.deb from the install rules, with its
# run-time dependencies (libav* for the capture's video included) found by
# dpkg-shlibdeps. The same package, with its source and debug-symbol
# packages, comes from `dpkg-buildpackage -us -uc` (debian/); the fields
# here are kept in step with debian/control.

set(ZORVENIA_PACKAGE_MAINTAINER "Zorvenia developers <zorvenia@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvenia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo with tracker music")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvenia plays one fixed show from start to end: animated 3D scenes and 2D\n"
    "effects (flashes, fades, zoom blur, scrolling credits) in step with two\n"
    "tracker modules, on its own small engine, Vantor II, drawn with OpenGL.\n"
    "\n"
    "The package also holds zorvenia-capture, which records the show as a\n"
    "frame-exact video, and the content tools alf (archives), vantor-scene\n"
    "(scene inspector) and vantor-play (module player showing its syncs).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZORVENIA_PACKAGE_MAINTAINER})
# One story for where the show belongs: a real-time 3D graphics program, so
# Debian's section graphics (not games, which Debian keeps in /usr/games),
# manual section 1 like the tools, and the desktop categories Graphics and
# 3DGraphics. Keep in step with debian/control.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorvenia.example.org/")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL loads OpenGL (GLX) and EGL at run time, so dpkg-shlibdeps cannot see
# them; Mesa's drivers render where no other driver does, and OpenGL ES 3.0
# (libgles2) is what the show falls back to where OpenGL 3.3 core is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libgles2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Two builds of one commit give the same bytes: every file in the package
# and the package's own members carry ZORVENIA_SOURCE_DATE_EPOCH (see
# packaging/CMakeLists.txt), not the time they were built.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpack_project_config.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "set(ENV{SOURCE_DATE_EPOCH} ${ZORVENIA_SOURCE_DATE_EPOCH})\n")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/reproducible_times.cmake)

include(CPack)
