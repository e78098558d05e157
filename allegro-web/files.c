// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the library's file routines ask of the platform, in a browser. The games read and write
// no files (their pictures are drawn, their settings are their command line); the page gives
// them no folders to look in, so a search finds nothing. File names are UTF-8, as Emscripten's
// C library has them.
#include "web.h"

#include <errno.h>
#include <sys/stat.h>

// allegro_init: the encoding of file names.
void _al_detect_filename_encoding(void) {
    set_filename_encoding(U_UTF8);
}

// Every name is one the C library could open: it has no names it refuses.
int _al_file_isok(const char *filename) {
    (void)filename;
    return TRUE;
}

// file_size_ex: the size of a file the C library has, or 0 with errno set.
uint64_t _al_file_size_ex(const char *filename) {
    char name[1024];
    struct stat status;
    if (stat(uconvert(filename, U_CURRENT, name, U_UTF8, sizeof(name)), &status) != 0) {
        *allegro_errno = errno;
        return 0;
    }
    return status.st_size;
}

// file_exists, for_each_file_ex: no folder to search, so nothing is found.
int al_findfirst(const char *pattern, struct al_ffblk *info, int attrib) {
    (void)pattern;
    (void)attrib;
    info->ff_data = NULL;
    *allegro_errno = ENOENT;
    return -1;
}

void al_findclose(struct al_ffblk *info) {
    (void)info;
}
