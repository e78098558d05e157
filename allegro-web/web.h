// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the game library's drivers for the browser share: the drivers themselves, and the turns
// the game gives the browser, after which the timers and the input catch up.
#ifndef ALLEGRO_WEB_H
#define ALLEGRO_WEB_H

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <stdbool.h>

#define SYSTEM_WEB AL_ID('W', 'E', 'B', ' ')
#define GFX_WEB AL_ID('W', 'E', 'B', 'G')
#define KEYBOARD_WEB AL_ID('W', 'E', 'B', 'K')
#define MOUSE_WEB AL_ID('W', 'E', 'B', 'M')
#define TIMER_WEB AL_ID('W', 'E', 'B', 'T')

extern SYSTEM_DRIVER system_web;
extern GFX_DRIVER gfx_web;
extern KEYBOARD_DRIVER keyboard_web;
extern MOUSE_DRIVER mouse_web;
extern TIMER_DRIVER timer_web;

// Puts on the canvas what was drawn on the screen since it was last put there (graphics.c).
void web_present_screen(void);

// Turns given to the browser (yield.c). Each returns once the browser has run its events, with
// the timers run for the time that passed and the input that came in taken.
// Until the next animation frame (the frame just put on the canvas is shown then), or a short
// while where the browser gives none (a hidden tab, a headless browser).
void web_yield_until_frame(void);
// For the time given, or less when a timer is due sooner.
void web_yield_ms(double ms);
// How many turns until an animation frame the game has taken so far.
unsigned web_frame_turns(void);

// Whether a key or button pressed at the time and frame turn given is still held down for a let
// go that comes now: a quick tap is held down until the game has had a frame, or a while, so
// that a game that looks once a frame sees it.
bool web_tap_still_held(double pressed_ms, unsigned pressed_frame_turn);

// The timers (timer.c): runs them for the time that has passed since they last ran.
void web_timer_catch_up(void);
// Milliseconds until the next timer is due; a long while when none is.
double web_timer_next_due_ms(void);

// The input that came in during a turn (keyboard.c, mouse.c); nothing when the device is not
// installed.
void web_keyboard_take_events(void);
void web_mouse_take_events(void);

// The key a KeyboardEvent.code names (keycodes.c); 0 for a code that names none.
int web_scancode_of_code(const char *code);

#endif
