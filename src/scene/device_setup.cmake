# The device's start-up state and the lights.
add_library(bw_device_setup
    ${CMAKE_CURRENT_LIST_DIR}/graphics_device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lights.cpp)
target_link_libraries(bw_device_setup PUBLIC bw_core)
