# The match: game flow, player input, needle and rank call. Pure logic over the platform seams.
add_library(bw_game
    ${CMAKE_CURRENT_LIST_DIR}/match.cpp
    ${CMAKE_CURRENT_LIST_DIR}/match_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/match_reaction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reaction.cpp)
target_link_libraries(bw_game PUBLIC bw_core bw_cameras)
