# modDirectShow: the six sound channels, the gun-sound preload and the channels on the device.
add_library(bw_audio
    ${CMAKE_CURRENT_LIST_DIR}/mod_direct_show.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_sounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/open_sound_channels.cpp)
target_link_libraries(bw_audio PUBLIC bw_core PRIVATE bw_openal)
