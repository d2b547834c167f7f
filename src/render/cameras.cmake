#Camera views and pans : pure logic over the device seam, no window needed.
add_library(bw_cameras ${CMAKE_CURRENT_LIST_DIR} / cameras.cpp)
    target_link_libraries(bw_cameras PUBLIC bw_core)
