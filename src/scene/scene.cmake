# Scene assets: image sizes, meshes, textures and overlay panels loaded at start-up.
add_library(bw_scene ${CMAKE_CURRENT_LIST_DIR}/image_info.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/file_lookup.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/scene_assets.cpp)
find_package(Threads REQUIRED)
target_link_libraries(bw_scene PUBLIC bw_core bw_asset_loaders PRIVATE Threads::Threads)
