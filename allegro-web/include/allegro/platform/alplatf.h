/* SPDX-FileCopyrightText: 2026 The Arcade Trio developers */
/* SPDX-License-Identifier: MIT */

/* The game library's platform in the browser: WebAssembly built by Emscripten, which the
 * library takes for a Unix without threads or assembler; its drivers are the
 * project's own (allegro-web/), not the library's Unix ones. */
#define ALLEGRO_UNIX

/* These are always defined now. */
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_C
