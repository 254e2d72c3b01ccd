# SDL 2 from Debian's source package: its own emscripten configuration
# (include/SDL_config_emscripten.h) and the files its CMakeLists.txt picks for
# emscripten, listed here because SDL's own configure step runs for many
# minutes of checks. No threads (the page needs no cross-origin isolation).
file(GLOB sdl_dir LIST_DIRECTORIES true "${WEB_SOURCES}/libsdl2-*")
if(NOT sdl_dir)
  message(FATAL_ERROR "SDL 2's source is not under ${WEB_SOURCES}: run scripts/install-deps.sh web")
endif()
set(sdl_globs
  src/*.c src/atomic/*.c src/audio/*.c src/audio/disk/*.c src/audio/dummy/*.c src/audio/emscripten/*.c
  src/cpuinfo/*.c src/dynapi/*.c src/events/*.c src/file/*.c src/filesystem/emscripten/*.c
  src/haptic/*.c src/haptic/dummy/*.c src/joystick/*.c src/joystick/emscripten/*.c
  src/joystick/virtual/*.c src/libm/*.c src/loadso/dlopen/*.c src/locale/*.c
  src/locale/emscripten/*.c src/misc/*.c src/misc/emscripten/*.c src/power/*.c
  src/power/emscripten/*.c src/render/*.c src/render/opengles2/*.c src/render/software/*.c
  src/sensor/*.c src/sensor/dummy/*.c src/stdlib/*.c src/thread/*.c src/thread/generic/*.c
  src/timer/*.c src/timer/unix/*.c src/video/*.c src/video/emscripten/*.c src/video/yuv2rgb/*.c)
list(TRANSFORM sdl_globs PREPEND "${sdl_dir}/")
file(GLOB sdl_sources ${sdl_globs})

add_library(web_sdl2 STATIC ${sdl_sources})
target_include_directories(web_sdl2 PRIVATE "${sdl_dir}/src")
# <SDL.h> as the desktop's pkg-config gives it, and <SDL2/SDL.h>.
set(sdl_include_root "${CMAKE_BINARY_DIR}/sdl-include")
file(MAKE_DIRECTORY "${sdl_include_root}")
file(CREATE_LINK "${sdl_dir}/include" "${sdl_include_root}/SDL2" SYMBOLIC)
target_include_directories(web_sdl2 PUBLIC "${sdl_dir}/include" "${sdl_include_root}")
target_compile_options(web_sdl2 PRIVATE -w)
