# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Fills a page of the web build from a template, with what each game says of itself: its name
# and line from its desktop entry, and its help, as its --help prints it (the game's own program,
# built for node, asked for it). For each game in GAMES: @GAME@, @NAME@, @LINE@, @ABOUT@ (the
# paragraphs of --help before its controls, each a <p>, its lines joined so that the page wraps
# them to its width) and @CONTROLS@ (the controls, a table of each key or button and what it
# does, their words as --help prints them; on a game's own page followed by the tables of its
# touch controls and its gamepad, which the page's controls.js makes); with CARD, each game's
# card (the template CARD, without its leading comment lines) goes into @GAME_CARDS@. Every text
# is HTML-escaped.
# Usage: cmake -DTEMPLATE=... -DOUTPUT=... -DGAMES='a|b' -DHELP_PROGRAMS='a.js|b.js'
#              -DDESKTOP_ENTRIES='a.desktop|b.desktop' -DNODE=... [-DCARD=...] [-DVERSION=...]
#              -P web_page.cmake
cmake_minimum_required(VERSION 3.25)

function(escape_html text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The paragraphs of text, each a <p> with its lines joined.
function(paragraphs text out)
    escape_html("${text}" text)
    string(STRIP "${text}" text)
    string(REPLACE "\n\n" "</p><p>" text "${text}")
    string(REPLACE "\n" " " text "${text}")
    string(REPLACE "</p><p>" "</p>\n<p>" text "${text}")
    set(${out} "<p>${text}</p>" PARENT_SCOPE)
endfunction()

# The controls of --help ("Controls:", then a line for each: two spaces, the key or button, two
# spaces or more, what it does) as a table.
function(controls_table text out)
    # One list item a line: a ; of the text stands aside as a character no text holds meanwhile.
    string(ASCII 30 aside)
    string(REPLACE ";" "${aside}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    list(POP_FRONT lines heading)
    set(table "<table class=\"controls\">\n<caption>${heading}</caption>\n")
    foreach(line IN LISTS lines)
        string(REPLACE "${aside}" ";" line "${line}")
        if(line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^  ([^ ]+( [^ ]+)*)   *([^ ].*)$")
            message(FATAL_ERROR "web page: a line of the controls is no key and what it does: "
                                "${line}")
        endif()
        escape_html("${CMAKE_MATCH_1}" key)
        escape_html("${CMAKE_MATCH_3}" action)
        string(APPEND table "<tr><th>${key}</th><td>${action}</td></tr>\n")
    endforeach()
    string(APPEND table "</table>")
    set(${out} "${table}" PARENT_SCOPE)
endfunction()

# Each game's touch controls and gamepad, as controls.js makes them: a row is the control, |,
# and what it does.
set(touch_rows_orbitshot
    "a finger on the game|aim the gun there and charge the shot (the red bar grows)"
    "the finger lifted|fire, at a speed set by the charge"
    "End|quit")
set(pad_rows_orbitshot
    "left stick or d-pad|move the aim"
    "A, B, X or Y held|charge the shot, and fire when released"
    "Back / Select|quit")
set(touch_rows_wellfight
    "direction pad|speed the ship up that way (a corner: two ways at once)"
    "Fire|fire towards the ring"
    "a finger on the game|aim the ring there and fire at it"
    "End|quit")
set(pad_rows_wellfight
    "d-pad or left stick|speed the ship up that way"
    "A, B, X or Y|fire towards the ring"
    "Back / Select|quit")
set(touch_rows_lander
    "Left / Right|turn the craft"
    "Thrust|fire the engine"
    "a tap on the game|after a message, start the next attempt"
    "End|quit")
set(pad_rows_lander
    "d-pad or left stick|turn the craft (left / right)"
    "A, B, X or Y|fire the engine, or after a message start the next attempt"
    "Back / Select|quit")

# A table of the rows (each the control, |, what it does) under its caption.
function(rows_table caption rows out)
    set(table "<table class=\"controls\">\n<caption>${caption}</caption>\n")
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" cells "${row}")
        list(GET cells 0 key)
        list(GET cells 1 action)
        escape_html("${key}" key)
        escape_html("${action}" action)
        string(APPEND table "<tr><th>${key}</th><td>${action}</td></tr>\n")
    endforeach()
    string(APPEND table "</table>")
    set(${out} "${table}" PARENT_SCOPE)
endfunction()

# The value of a key of a desktop entry's [Desktop Entry] group.
function(desktop_entry_value entry key out)
    file(STRINGS ${entry} lines REGEX "^${key}=")
    list(LENGTH lines found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "web page: ${entry} has no single ${key}=")
    endif()
    string(REGEX REPLACE "^${key}=" "" value "${lines}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The lists come with | between their items, as a command's argument cannot hold a ;.
foreach(list IN ITEMS GAMES HELP_PROGRAMS DESKTOP_ENTRIES)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
if(DEFINED CARD)
    file(READ ${CARD} card_template)
    string(REGEX REPLACE "^(<!--[^\n]*-->\n)+" "" card_template "${card_template}")
endif()
set(GAME_CARDS "")
foreach(game program entry IN ZIP_LISTS GAMES HELP_PROGRAMS DESKTOP_ENTRIES)
    execute_process(COMMAND ${NODE} ${program} --help RESULT_VARIABLE status
                    OUTPUT_VARIABLE help ERROR_VARIABLE complaint)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "web page: ${game}'s --help ended with ${status}: ${complaint}")
    endif()
    # --help prints a usage line, the game's own text, a blank line, then the options.
    string(FIND "${help}" "\n" usage_end)
    string(FIND "${help}" "\n\nOptions:\n" options_start)
    string(FIND "${help}" "Controls:\n" controls_start)
    if(usage_end LESS 0 OR options_start LESS usage_end OR controls_start LESS usage_end
       OR controls_start GREATER options_start)
        message(FATAL_ERROR "web page: ${game}'s --help is not a usage line, its text with its "
                            "controls, and its options:\n${help}")
    endif()
    math(EXPR about_start "${usage_end} + 1")
    math(EXPR about_length "${controls_start} - ${about_start}")
    string(SUBSTRING "${help}" ${about_start} ${about_length} about)
    math(EXPR controls_length "${options_start} + 1 - ${controls_start}")
    string(SUBSTRING "${help}" ${controls_start} ${controls_length} controls)
    desktop_entry_value(${entry} Name name)
    desktop_entry_value(${entry} Comment line)

    set(GAME ${game})
    escape_html("${name}" NAME)
    escape_html("${line}" LINE)
    paragraphs("${about}" ABOUT)
    controls_table("${controls}" CONTROLS)
    if(DEFINED CARD)
        string(CONFIGURE "${card_template}" card @ONLY)
        string(APPEND GAME_CARDS "${card}")
    else()
        rows_table("On a touch screen:" "${touch_rows_${game}}" touch)
        rows_table("With a gamepad:" "${pad_rows_${game}}" pad)
        string(APPEND CONTROLS "\n${touch}\n${pad}")
    endif()
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
