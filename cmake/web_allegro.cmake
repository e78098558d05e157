# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The Allegro game library of the web build. scripts/web-allegro.sh builds its core once, from
# Debian's upstream source, into a cache folder that it prints; its drivers for the browser are
# the project's own (allegro-web/, the allegro_web library). Here they become the imported
# target of the same name as the Linux and Windows builds' (PkgConfig::ALLEGRO), so that what
# links the library does not say which platform it is built for; it brings the link options
# every program of the library needs. arcade_trio_web_link(GAME) gives a game the rest: the
# module the page loads.
block()
    set(script ${PROJECT_SOURCE_DIR}/scripts/web-allegro.sh)
    file(GLOB patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/web/allegro/*.patch)
    file(GLOB platform_headers CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/allegro-web/include/allegro/platform/*.h)
    # A change to what makes the library configures again, and so builds or finds it anew.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${script} ${patches} ${platform_headers})
    execute_process(COMMAND ${script} OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "web: no Allegro library for the browser: scripts/web-allegro.sh "
                            "ended with status ${result} (its reason is above)")
    endif()
    message(STATUS "Allegro for the browser: ${prefix}")
    # Its licence, which the web release ships with the programs.
    configure_file(${prefix}/share/doc/allegro/license.txt
                   ${PROJECT_BINARY_DIR}/licences/Allegro.txt COPYONLY)

    # The functions that give the browser a turn: Asyncify unwinds the game's stack in them and
    # rewinds it when the browser wakes it.
    set(yielding_imports wait_ms wait_for_animation_frame)
    # Functions of the library's core that never give the browser a turn, though they call
    # through pointers (the drawing routines through the screen's row lookup, the file and
    # text routines through their vtables): Asyncify takes every such call for one that might,
    # and these are left as they are, which keeps each game's code a third smaller. The turns
    # are taken in blit, rest and the keyboard's poll alone.
    set(never_yielding
        _linear_* _poly_* _soft_* _normal_* draw_scanline_* _parallelogram_map do_line _fast_line
        flooder do_polygon3d draw_triangle_part *sprite* *font* *render* pack_* normal_* load_*
        read_* save_* *config* uconvert* do_uconvert ustr* uvszprintf uszprintf sprint_* midi_*)
    list(JOIN yielding_imports "," yielding_imports)
    list(JOIN never_yielding "," never_yielding)

    add_library(PkgConfig::ALLEGRO STATIC IMPORTED)
    set_target_properties(PkgConfig::ALLEGRO PROPERTIES
        IMPORTED_LOCATION ${prefix}/lib/liballeg.a
        INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
        INTERFACE_LINK_LIBRARIES allegro_web
        # Every program of the library: turns given to the browser (Asyncify, with room to keep
        # the game's stack while it waits), the exit handlers run when main returns (the
        # drivers take their listeners off the page), and memory for the screen, the frame
        # and the canvas's copy of it (about 2 MB each at 800x600), grown if ever needed.
        INTERFACE_LINK_OPTIONS
            "-sASYNCIFY;-sASYNCIFY_IMPORTS=[${yielding_imports}];-sASYNCIFY_REMOVE=[${never_yielding}];-sASYNCIFY_STACK_SIZE=16384;-sEXIT_RUNTIME=1;-sINITIAL_MEMORY=33554432;-sALLOW_MEMORY_GROWTH=1")
endblock()
add_subdirectory(${PROJECT_SOURCE_DIR}/allegro-web ${PROJECT_BINARY_DIR}/allegro-web)

# The game GAME as the page loads it: a module made by the factory ArcadeGame (the page makes a
# fresh one for each game played, with its canvas and onExit), for browsers alone.
function(arcade_trio_web_link game)
    target_link_options(${game} PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=ArcadeGame
                                        -sENVIRONMENT=web)
endfunction()
