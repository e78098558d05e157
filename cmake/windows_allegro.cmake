# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The Allegro game library of the Windows build. scripts/windows-allegro.sh builds it once, from
# Debian's upstream source with the project's patches, into a cache folder that it prints; here it
# becomes the imported target of the same name as the Linux build's (PkgConfig::ALLEGRO, there
# from pkg-config), so that what links the library does not say which platform it is built for.
# It is a static library: its users compile with ALLEGRO_STATICLINK and link the Windows
# libraries it calls (its own list: the system, DirectX and multimedia libraries).
block()
    set(script ${PROJECT_SOURCE_DIR}/scripts/windows-allegro.sh)
    file(GLOB patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/allegro/*.patch)
    # A change to what makes the library configures again, and so builds or finds it anew.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${script} ${patches} ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
    execute_process(COMMAND ${script} OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "windows: no Allegro library for Windows: scripts/windows-allegro.sh "
                            "ended with status ${result} (its reason is above)")
    endif()
    message(STATUS "Allegro for Windows: ${prefix}")
    # Its licence, which the Windows release ships with the programs.
    configure_file(${prefix}/share/doc/allegro/license.txt
                   ${PROJECT_BINARY_DIR}/licences/Allegro.txt COPYONLY)

    add_library(PkgConfig::ALLEGRO STATIC IMPORTED)
    set_target_properties(PkgConfig::ALLEGRO PROPERTIES
        IMPORTED_LOCATION ${prefix}/lib/liballeg.a
        INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
        INTERFACE_COMPILE_DEFINITIONS ALLEGRO_STATICLINK
        INTERFACE_LINK_LIBRARIES
            "kernel32;user32;gdi32;comdlg32;ole32;dinput;ddraw;dxguid;winmm;dsound")
endblock()
