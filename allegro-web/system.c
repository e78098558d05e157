// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game library's system driver in a browser, and the lists of drivers it picks from: the
// page's title stands for the window's, the desktop is taken to be 32 bits deep (every browser
// draws in 32), and the game has no sound.
#include "web.h"

#include <emscripten.h>
#include <stdio.h>

EM_JS(void, set_document_title, (const char *title), { document.title = UTF8ToString(title); });

static int start_system(void) {
    os_type = OSTYPE_UNIX;
    return 0;
}

static void end_system(void) {}

static void set_title(const char *title) {
    char title_utf8[256];
    do_uconvert(title, U_CURRENT, title_utf8, U_UTF8, sizeof(title_utf8));
    set_document_title(title_utf8);
}

// A page has no close button of its own: the game is ended by its own keys, or by leaving the
// page, which ends everything at once. The callback is taken and never called.
static int take_close_button_callback(void (*proc)(void)) {
    (void)proc;
    return 0;
}

// allegro_message: the page shows the game's standard error.
static void print_message(const char *message) {
    char message_utf8[1024];
    do_uconvert(message, U_CURRENT, message_utf8, U_UTF8, sizeof(message_utf8));
    fputs(message_utf8, stderr);
}

static int desktop_depth(void) {
    return 32;
}

static void give_a_turn(void) {
    web_yield_ms(0);
}

SYSTEM_DRIVER system_web = {
    SYSTEM_WEB,    empty_string,
    empty_string,  "Browser",
    start_system,  end_system,
    NULL, // get_executable_name: the library's default
    NULL, // find_resource: no configuration files
    set_title,     take_close_button_callback,
    print_message,
    NULL, // assert
    NULL, // save_console_state
    NULL, // restore_console_state
    NULL, // create_bitmap
    NULL, // created_bitmap
    NULL, // create_sub_bitmap
    NULL, // created_sub_bitmap
    NULL, // destroy_bitmap
    NULL, // read_hardware_palette
    NULL, // set_palette_range
    NULL, // get_vtable
    NULL, // set_display_switch_mode
    NULL, // display_switch_lock
    desktop_depth,
    NULL, // get_desktop_resolution
    NULL, // get_gfx_safe_mode
    give_a_turn,
    NULL, // create_mutex: one thread
    NULL, // destroy_mutex
    NULL, // lock_mutex
    NULL, // unlock_mutex
    NULL, // gfx_drivers: the lists below
    NULL, // digi_drivers
    NULL, // midi_drivers
    NULL, // keyboard_drivers
    NULL, // mouse_drivers
    NULL, // joystick_drivers
    NULL, // timer_drivers
};

_DRIVER_INFO _system_driver_list[] = {
    {SYSTEM_WEB, &system_web, TRUE},
    {SYSTEM_NONE, &system_none, FALSE},
    {0, NULL, 0},
};

_DRIVER_INFO _timer_driver_list[] = {
    {TIMER_WEB, &timer_web, TRUE},
    {0, NULL, 0},
};

_DRIVER_INFO _keyboard_driver_list[] = {
    {KEYBOARD_WEB, &keyboard_web, TRUE},
    {0, NULL, 0},
};

_DRIVER_INFO _mouse_driver_list[] = {
    {MOUSE_WEB, &mouse_web, TRUE},
    {0, NULL, 0},
};

BEGIN_GFX_DRIVER_LIST{GFX_WEB, &gfx_web, TRUE},
    END_GFX_DRIVER_LIST

        // No sound and no music: install_sound finds the library's silent drivers, and succeeds.
        BEGIN_DIGI_DRIVER_LIST END_DIGI_DRIVER_LIST BEGIN_MIDI_DRIVER_LIST END_MIDI_DRIVER_LIST
            BEGIN_JOYSTICK_DRIVER_LIST END_JOYSTICK_DRIVER_LIST
