# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The licences of the runtime libraries that every Windows program holds, for the Windows
# release: MinGW-w64's C runtime and winpthreads, and GCC's runtime libraries under GCC's runtime
# library exception. Debian's copyright files of the cross compiler's packages state them; they
# are gathered into the build's licences/ folder beside the game library's. A missing one stops
# the configuration: a release without it could not be shipped.
foreach(licence IN ITEMS "MinGW-w64.txt;/usr/share/doc/mingw-w64-x86-64-dev/copyright"
                         "GCC.txt;/usr/share/doc/gcc-mingw-w64-base/copyright")
    list(GET licence 0 name)
    list(GET licence 1 source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "windows: no ${source}, whose licence the Windows programs ship "
                            "(scripts/deps.sh windows installs it)")
    endif()
    configure_file(${source} ${PROJECT_BINARY_DIR}/licences/${name} COPYONLY)
endforeach()
