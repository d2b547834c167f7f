# Frame rendering and the screen-space overlays.
add_library(bw_render ${CMAKE_CURRENT_LIST_DIR}/frame.cpp ${CMAKE_CURRENT_LIST_DIR}/hud.cpp)
target_link_libraries(bw_render PUBLIC bw_scene bw_device_setup)
