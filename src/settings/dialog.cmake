# The "Game Settings" dialog and its key-capture window: behaviour without a window in
# bw_settings_dialog_state, the Dear ImGui drawing on SDL2 + OpenGL in bw_settings_dialog.
add_library(bw_settings_dialog_state settings_dialog_state.cpp frm_define.cpp)
target_link_libraries(bw_settings_dialog_state PUBLIC bw_settings)

set(BW_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
set(bw_imgui_backend_sources ${BW_IMGUI_BACKENDS}/imgui_impl_sdl.cpp
                             ${BW_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
# Debian's copies, compiled as they are: their warnings are not ours.
set_source_files_properties(${bw_imgui_backend_sources} PROPERTIES COMPILE_OPTIONS "-w")

add_library(bw_settings_dialog settings_dialog.cpp ${bw_imgui_backend_sources})
target_include_directories(bw_settings_dialog PRIVATE /usr/include/imgui/backends)
target_link_libraries(bw_settings_dialog
    PUBLIC bw_settings_dialog_state
    PRIVATE bw_settings bw_sdl PkgConfig::IMGUI PkgConfig::EPOXY SDL2::SDL2 ${CMAKE_DL_LIBS})
