# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# What a game's Windows program carries in its resources: its icon, made from its desktop icon,
# under the name the game library loads for its window's title bar and taskbar button, and its
# name and version for the file's properties.
enable_language(RC)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

# Gives the Windows program GAME (a target of that name) its resources: an icon packed from
# packaging/icons/GAME.svg at the sizes Windows shows (16 and 32 pixels in title bars and lists,
# 48 and 256 in Explorer; the largest kept as PNG, as Windows' own icons do), and a VERSIONINFO
# naming the game ("Orbitshot" for orbitshot), its file and the project's version. Called from
# any folder once the target exists.
function(arcade_trio_windows_resources game)
    set(sizes 16 32 48) # pixels, stored as bitmaps
    set(png_size 256)   # pixels, stored as PNG
    set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/${game}.svg)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows_resources)
    set(ico ${dir}/${game}.ico)
    set(commands "")
    set(bitmaps "")
    foreach(size IN LISTS sizes ITEMS ${png_size})
        set(png ${dir}/${game}-${size}.png)
        list(APPEND commands COMMAND ${RSVG_CONVERT} --width ${size} --height ${size}
                             --output ${png} ${svg})
        if(size IN_LIST sizes)
            list(APPEND bitmaps ${png})
        endif()
    endforeach()
    add_custom_command(OUTPUT ${ico}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        ${commands}
        COMMAND ${ICOTOOL} --create --output=${ico} ${bitmaps} --raw=${dir}/${game}-${png_size}.png
        DEPENDS ${svg} VERBATIM)
    add_custom_target(${game}_windows_icon DEPENDS ${ico})
    add_dependencies(${game} ${game}_windows_icon)

    string(SUBSTRING ${game} 0 1 initial)
    string(TOUPPER ${initial} initial)
    string(SUBSTRING ${game} 1 -1 rest)
    set(ARCADE_TRIO_GAME ${game})
    set(ARCADE_TRIO_GAME_NAME ${initial}${rest})
    set(ARCADE_TRIO_ICON ${ico})
    set(rc ${dir}/${game}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_resources.rc.in ${rc} @ONLY)
    target_sources(${game} PRIVATE ${rc})
    # The resource compiler reads the icon, but CMake does not see that of itself.
    set_source_files_properties(${rc} TARGET_DIRECTORY ${game} PROPERTIES OBJECT_DEPENDS ${ico})
endfunction()
