# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Fills a page of the web build from a template, with what each game says of itself: its name
# and line from its desktop entry, and its help, as its --help prints it (the game's own program,
# built for node, asked for it). For each game in GAMES: @GAME@, @NAME@, @LINE@, @GAME_TEXT@
# (the game's part of --help: what it is and its controls) and @CONTROLS@ (the controls alone);
# with CARD, each game's card (the template CARD, without its leading comment lines) goes into
# @GAME_CARDS@. Everything filled in is HTML-escaped.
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
    math(EXPR text_start "${usage_end} + 1")
    math(EXPR text_length "${options_start} + 1 - ${text_start}")
    string(SUBSTRING "${help}" ${text_start} ${text_length} game_text)
    math(EXPR controls_length "${options_start} + 1 - ${controls_start}")
    string(SUBSTRING "${help}" ${controls_start} ${controls_length} controls)
    desktop_entry_value(${entry} Name name)
    desktop_entry_value(${entry} Comment line)

    set(GAME ${game})
    escape_html("${name}" NAME)
    escape_html("${line}" LINE)
    escape_html("${game_text}" GAME_TEXT)
    escape_html("${controls}" CONTROLS)
    if(DEFINED CARD)
        string(CONFIGURE "${card_template}" card @ONLY)
        string(APPEND GAME_CARDS "${card}")
    endif()
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
