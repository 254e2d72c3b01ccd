# Dear ImGui from Debian's source package: the core and the SDL 2 and
# OpenGL 3 back ends, the OpenGL one for OpenGL ES 3.0 (WebGL 2). Included as
# <imgui.h> and <backends/...>, as Debian's libimgui-dev installs them.
file(GLOB imgui_dir LIST_DIRECTORIES true "${WEB_SOURCES}/imgui-*")
if(NOT imgui_dir)
  message(FATAL_ERROR "Dear ImGui's source is not under ${WEB_SOURCES}: run scripts/install-deps.sh web")
endif()
add_library(web_imgui STATIC
  "${imgui_dir}/imgui.cpp" "${imgui_dir}/imgui_draw.cpp" "${imgui_dir}/imgui_tables.cpp"
  "${imgui_dir}/imgui_widgets.cpp" "${imgui_dir}/backends/imgui_impl_sdl.cpp"
  "${imgui_dir}/backends/imgui_impl_opengl3.cpp")
target_include_directories(web_imgui PUBLIC "${imgui_dir}")
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(web_imgui PUBLIC web_sdl2)
target_compile_options(web_imgui PRIVATE -w)
