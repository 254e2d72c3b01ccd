# find_package(JPEG) in the browser build: libjpeg-turbo built from Debian's
# source (third_party/jpeg.cmake), under the name the engine links.
if(TARGET web_jpeg)
  set(JPEG_FOUND TRUE)
  if(NOT TARGET JPEG::JPEG)
    add_library(JPEG::JPEG ALIAS web_jpeg)
  endif()
endif()
