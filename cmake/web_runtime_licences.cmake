# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The licences of Emscripten's runtime, which every game's program holds, for the web release,
# gathered from Debian's emscripten package into the build's licences/ folder beside the game
# library's: musl's (the C library), and those of LLVM's compiler-rt, libc++ and libc++abi, each
# the part of Debian's copyright file that states it, with its copyright holders (CREDITS.TXT)
# and the Apache License 2.0 it names; and Emscripten.txt, Debian's whole copyright file of
# Emscripten, for the rest of its runtime. A missing source stops the configuration: a release
# without it could not be shipped.
set(emscripten_lib /usr/share/emscripten/system/lib)
set(emscripten_copyright /usr/share/doc/emscripten/copyright)
set(apache_licence /usr/share/common-licenses/Apache-2.0)
foreach(source IN ITEMS ${emscripten_lib}/libc/musl/COPYRIGHT ${emscripten_copyright}
                        ${apache_licence})
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "web: no ${source}, whose licence the games' programs ship "
                            "(scripts/deps.sh web installs it)")
    endif()
endforeach()
configure_file(${emscripten_lib}/libc/musl/COPYRIGHT ${PROJECT_BINARY_DIR}/licences/musl.txt
               COPYONLY)
configure_file(${emscripten_copyright} ${PROJECT_BINARY_DIR}/licences/Emscripten.txt COPYONLY)

file(READ ${emscripten_copyright} copyright)
file(READ ${apache_licence} apache)
foreach(licence IN ITEMS "compiler-rt;compiler-rt" "libc++;libcxx" "libc++abi;libcxxabi")
    list(GET licence 0 name)
    list(GET licence 1 folder)
    set(credits ${emscripten_lib}/${folder}/CREDITS.TXT)
    string(FIND "${copyright}" "\nFiles:\n system/lib/${folder}/*\n" start)
    if(start LESS 0 OR NOT EXISTS ${credits})
        message(FATAL_ERROR "web: ${emscripten_copyright} states no licence of "
                            "system/lib/${folder}, or there is no ${credits}")
    endif()
    math(EXPR start "${start} + 1")
    string(SUBSTRING "${copyright}" ${start} -1 stanza)
    string(FIND "${stanza}" "\n\n" end)
    string(SUBSTRING "${stanza}" 0 ${end} stanza)
    file(READ ${credits} holders)
    file(WRITE ${PROJECT_BINARY_DIR}/licences/${name}.txt.new
         "${name}, part of Emscripten's runtime, as Debian's emscripten package states its "
         "licence (${emscripten_copyright}):\n\n${stanza}\n\n"
         "Its copyright holders (${folder}/CREDITS.TXT):\n\n${holders}\n"
         "The Apache License, Version 2.0:\n\n${apache}")
    # Rewritten only when it changes, so that a configure does not make it newer.
    configure_file(${PROJECT_BINARY_DIR}/licences/${name}.txt.new
                   ${PROJECT_BINARY_DIR}/licences/${name}.txt COPYONLY)
    file(REMOVE ${PROJECT_BINARY_DIR}/licences/${name}.txt.new)
endforeach()
