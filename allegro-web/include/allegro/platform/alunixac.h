/* SPDX-FileCopyrightText: 2026 The Arcade Trio developers */
/* SPDX-License-Identifier: MIT */

/* What the library's Unix configuration asks of Emscripten's C library (musl) and of
 * WebAssembly, answered by hand since no configure step runs for the browser. No pthreads:
 * the library's timers run from the browser's turns. No stricmp, strlwr or strupr in musl:
 * the library's own are taken. */

/* The game's main is called by the library's (allegro-web/main.c), which ends the program with
 * what it returns: a main that gave the browser turns returns to no one that would. */
#define ALLEGRO_WITH_MAGIC_MAIN

/* Colour depths the library draws at. */
#define ALLEGRO_COLOR8
#define ALLEGRO_COLOR16
#define ALLEGRO_COLOR24
#define ALLEGRO_COLOR32

/* Headers musl has. */
#define ALLEGRO_HAVE_DIRENT_H
#define ALLEGRO_HAVE_INTTYPES_H
#define ALLEGRO_HAVE_STDINT_H
#define ALLEGRO_HAVE_SYS_STAT_H
#define ALLEGRO_HAVE_SYS_TIME_H

/* Functions musl has. */
#define ALLEGRO_HAVE_MEMCMP
#define ALLEGRO_HAVE_MKSTEMP

/* WebAssembly is little-endian. */
#define ALLEGRO_LITTLE_ENDIAN

/* Portable C for the bank switching as for everything else. */
#define ALLEGRO_NO_ASM

/* Unix's signal handlers return nothing. */
#define RETSIGTYPE void
