# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The pages the games are played in, made into the build's top folder beside the games' programs
# (GAME.js and GAME.wasm): index.html, the front page; GAME.html, a page per game; page.js and
# page.css, which they share, and controls.js and controls.css, the games' touch controls and
# gamepads; each game's picture (GAME.png) and icon (GAME.svg); the web app manifests that a page
# added to a home screen opens by (index.webmanifest, GAME.webmanifest); LICENSE.txt, and in
# licences/ those of what the programs hold. A page shows the game's own --help text: each game
# is linked a second time, for node (GAME_help), which prints it at build time. A game's manifest
# is filled as its page is, from the game's name and line.
set(ARCADE_TRIO_WEB_GAMES orbitshot wellfight lander) # in the order the front page shows them

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "web: no node to run the games' --help with (Emscripten's toolchain "
                        "file finds it; scripts/deps.sh web installs it)")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/web_runtime_licences.cmake)

set(web_sources ${PROJECT_SOURCE_DIR}/web)
foreach(file IN ITEMS page.js page.css controls.js controls.css index.webmanifest)
    configure_file(${web_sources}/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt COPYONLY)

# The fill-in of one page: its template, and the games it tells of (a list with | between the
# games, as a command's argument cannot hold a ;).
function(arcade_trio_web_page_command output template games)
    set(programs "")
    set(entries "")
    set(depends "")
    foreach(game IN LISTS games)
        set(entry ${PROJECT_SOURCE_DIR}/packaging/desktop/io.github.arcadetrio.${game}.desktop)
        list(APPEND programs $<TARGET_FILE:${game}_help>)
        list(APPEND entries ${entry})
        list(APPEND depends ${game}_help ${entry})
    endforeach()
    list(JOIN games | games)
    list(JOIN programs | programs)
    list(JOIN entries | entries)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DOUTPUT=${output} -DGAMES=${games}
                -DHELP_PROGRAMS=${programs} -DDESKTOP_ENTRIES=${entries}
                -DNODE=${CMAKE_CROSSCOMPILING_EMULATOR} -DVERSION=${PROJECT_VERSION} ${ARGN}
                -P ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
        DEPENDS ${template} ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake ${depends}
        VERBATIM)
endfunction()

set(pages ${PROJECT_BINARY_DIR}/index.html)
arcade_trio_web_page_command(${PROJECT_BINARY_DIR}/index.html ${web_sources}/index.html.in
    "${ARCADE_TRIO_WEB_GAMES}" -DCARD=${web_sources}/index_game.html.in)
foreach(game IN LISTS ARCADE_TRIO_WEB_GAMES)
    arcade_trio_web_page_command(${PROJECT_BINARY_DIR}/${game}.html ${web_sources}/game.html.in
                                 ${game})
    arcade_trio_web_page_command(${PROJECT_BINARY_DIR}/${game}.webmanifest
                                 ${web_sources}/game.webmanifest.in ${game})
    list(APPEND pages ${PROJECT_BINARY_DIR}/${game}.html ${PROJECT_BINARY_DIR}/${game}.webmanifest)
    configure_file(${PROJECT_SOURCE_DIR}/docs/screenshots/${game}.png
                   ${PROJECT_BINARY_DIR}/${game}.png COPYONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/${game}.svg
                   ${PROJECT_BINARY_DIR}/${game}.svg COPYONLY)
endforeach()
add_custom_target(web_pages ALL DEPENDS ${pages})

# The program GAME for the browser, in the build's top folder beside its page, and its help
# program: the same sources and libraries, linked as a plain program for node, which the page's
# build runs. It reads its WebAssembly at once from the disk: compiled the browser's way it
# would ask node's fetch for it, which takes no file names. Its settings come last on its link
# line, after the library's settings for the browser (linker flags given as libraries are put
# after every other option), so they win.
function(arcade_trio_web_page game)
    set(help_program_settings -sENVIRONMENT=node -sMODULARIZE=0 -sASYNCIFY=0
                              -sWASM_ASYNC_COMPILATION=0)
    set_target_properties(${game} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    get_target_property(sources ${game} SOURCES)
    get_target_property(libraries ${game} LINK_LIBRARIES)
    add_executable(${game}_help ${sources})
    target_link_libraries(${game}_help PRIVATE ${libraries} ${help_program_settings})
endfunction()
