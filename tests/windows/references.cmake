# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The reference programs: what the Linux build's code draws in the state a test checks (see
# reference_frame.h). The tests of the Windows programs and those of the web pages both compare
# with them; whichever is configured first makes them.
include_guard(GLOBAL)

add_executable(wellfight_reference ${CMAKE_CURRENT_LIST_DIR}/wellfight_reference.cpp)
target_link_libraries(wellfight_reference PRIVATE wellfight_game)
add_executable(lander_reference ${CMAKE_CURRENT_LIST_DIR}/lander_reference.cpp)
target_link_libraries(lander_reference PRIVATE lander_game)
add_executable(orbitshot_reference ${CMAKE_CURRENT_LIST_DIR}/orbitshot_reference.cpp)
target_link_libraries(orbitshot_reference PRIVATE orbitshot_game)
