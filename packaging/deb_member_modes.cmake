# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS). CPack gives the
# package's ar members (debian-binary, control.tar.*, data.tar.*) the modes of the files it made
# them from, so the builder's umask would show in the package (rw-rw-r-- under umask 002). Here
# each member's header gets rw-r--r--, as dpkg-deb writes it; no other byte changes.

set(ar_magic "!<arch>\n")
set(ar_header_bytes 60)
set(ar_mode_offset 40) # bytes into a member's header
set(ar_mode_bytes 8)
set(ar_size_offset 48)
set(ar_size_bytes 10)
set(wanted_mode "100644  ") # a regular file, rw-r--r--, padded to the field's width

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" package_bytes)
    string(LENGTH "${ar_magic}" offset)
    file(READ "${package}" magic LIMIT ${offset})
    if(NOT magic STREQUAL ar_magic)
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    while(offset LESS package_bytes)
        file(READ "${package}" header OFFSET ${offset} LIMIT ${ar_header_bytes})
        string(SUBSTRING "${header}" ${ar_mode_offset} ${ar_mode_bytes} mode)
        string(SUBSTRING "${header}" ${ar_size_offset} ${ar_size_bytes} member_bytes)
        string(STRIP "${member_bytes}" member_bytes)
        if(NOT member_bytes MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no member size in the ar header at byte ${offset}")
        endif()
        if(NOT mode STREQUAL wanted_mode)
            math(EXPR mode_at "${offset} + ${ar_mode_offset}")
            execute_process(
                COMMAND sh -c "printf '%s' \"$1\" | dd of=\"$2\" bs=1 seek=$3 conv=notrunc status=none"
                        sh "${wanted_mode}" "${package}" ${mode_at}
                RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "${package}: could not set the mode of an ar member")
            endif()
        endif()
        # Members start at even offsets.
        math(EXPR offset "${offset} + ${ar_header_bytes} + ${member_bytes} + ${member_bytes} % 2")
    endwhile()
endforeach()
