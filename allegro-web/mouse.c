// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game library's mouse driver in a browser: the pointer over the canvas, in the game's
// pixels whatever size the page shows the canvas at (where it moves, and where it is when the
// canvas comes under it, as when the page shows the canvas under a pointer at rest), and its
// left, right and middle buttons (pressed on the canvas, let go anywhere). The canvas keeps its
// context menu from the right button. Moves and buttons come in during the game's turns and reach
// mouse_x, mouse_y and mouse_b when the turn ends; a quick click is held down until the game has
// had a frame (see web_tap_still_held).
#include "web.h"

#include <emscripten.h>

// The listeners, and the moves and buttons they took, on Module.allegroMouse. An event is
// {x, y (game pixels), buttons pressed, buttons let go} (buttons as mouse_b has them). The
// buttons are held by sources: the mouse, or one of the page's controls, which move the pointer
// and hold buttons with point(source, clientX, clientY, buttons held). A button is down while
// any source holds it. at is where the pointer was last put, in game pixels.
EM_JS(bool, listen_to_mouse, (), {
    var canvas = Module.canvas;
    if (!canvas)
        return false;
    var kButtonBits = [ 1, 4, 2 ];
    var mouse = {events : [], held : {}, at : {x : 0, y : 0}};
    var heldBits = function() {
        var bits = 0;
        for (var source in mouse.held)
            bits |= mouse.held[source];
        return bits;
    };
    var push = function(source, clientX, clientY, buttons) {
        var before = heldBits();
        mouse.held[source] = buttons;
        var after = heldBits();
        var box = canvas.getBoundingClientRect();
        var shownWidth = canvas.clientWidth || box.width;
        var shownHeight = canvas.clientHeight || box.height;
        var x = (clientX - box.left - canvas.clientLeft) * canvas.width / shownWidth;
        var y = (clientY - box.top - canvas.clientTop) * canvas.height / shownHeight;
        mouse.at = {x : Math.floor(x), y : Math.floor(y)};
        mouse.events.push({
            x : mouse.at.x,
            y : mouse.at.y,
            pressed : after & ~before,
            released : before & ~after
        });
    };
    var bitOf = function(event) {
        return kButtonBits[event.button] || 0;
    };
    var mouseButtons = function() {
        return mouse.held.mouse || 0;
    };
    mouse.point = push;
    mouse.onMove = function(event) {
        push('mouse', event.clientX, event.clientY, mouseButtons());
    };
    mouse.onDown = function(event) {
        push('mouse', event.clientX, event.clientY, mouseButtons() | bitOf(event));
    };
    mouse.onUp = function(event) {
        push('mouse', event.clientX, event.clientY, mouseButtons() & ~bitOf(event));
    };
    mouse.onContextMenu = function(event) {
        event.preventDefault();
    };
    canvas.addEventListener('mousemove', mouse.onMove);
    canvas.addEventListener('mouseover', mouse.onMove);
    canvas.addEventListener('mousedown', mouse.onDown);
    canvas.addEventListener('contextmenu', mouse.onContextMenu);
    window.addEventListener('mouseup', mouse.onUp);
    mouse.canvas = canvas;
    Module.allegroMouse = mouse;
    return true;
});

EM_JS(void, stop_listening_to_mouse, (), {
    var mouse = Module.allegroMouse;
    mouse.canvas.removeEventListener('mousemove', mouse.onMove);
    mouse.canvas.removeEventListener('mouseover', mouse.onMove);
    mouse.canvas.removeEventListener('mousedown', mouse.onDown);
    mouse.canvas.removeEventListener('contextmenu', mouse.onContextMenu);
    window.removeEventListener('mouseup', mouse.onUp);
    delete Module.allegroMouse;
});

// The oldest mouse event not yet taken, left in the queue: false when there is none.
EM_JS(bool, peek_mouse_event, (int *fields), {
    var events = Module.allegroMouse.events;
    if (events.length == 0)
        return false;
    var event = events[0];
    HEAP32[fields >> 2] = event.x;
    HEAP32[(fields >> 2) + 1] = event.y;
    HEAP32[(fields >> 2) + 2] = event.pressed;
    HEAP32[(fields >> 2) + 3] = event.released;
    return true;
});

EM_JS(void, drop_mouse_event, (), { Module.allegroMouse.events.shift(); });

// Left, right and middle.
enum { kButtons = 3 };

static bool installed = false;
// When each button (as mouse_b has them) was last pressed: the page's time and the frame turn.
static double pressed_ms[1 << kButtons];
static unsigned pressed_frame_turn[1 << kButtons];
// Where the pointer may be, in screen pixels (the library sets it to the screen's size).
static int range_left, range_top, range_right, range_bottom;

static int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

static void set_pointer_range(int left, int top, int right, int bottom) {
    range_left = left;
    range_top = top;
    range_right = right;
    range_bottom = bottom;
    _mouse_x = clamp(_mouse_x, left, right);
    _mouse_y = clamp(_mouse_y, top, bottom);
    _handle_mouse_input();
}

static int install_mouse_driver(void) {
    if (!listen_to_mouse())
        return -1;
    installed = true;
    return kButtons;
}

static void remove_mouse_driver(void) {
    if (!installed)
        return;
    stop_listening_to_mouse();
    installed = false;
}

// position_mouse: the game's idea of the pointer moves; the browser's pointer cannot be moved.
static void place_pointer(int x, int y) {
    _mouse_x = clamp(x, range_left, range_right);
    _mouse_y = clamp(y, range_top, range_bottom);
    _handle_mouse_input();
}

void web_mouse_take_events(void) {
    if (!installed)
        return;
    int fields[4];
    while (peek_mouse_event(fields)) {
        const int released = fields[3] & _mouse_b;
        if (released && web_tap_still_held(pressed_ms[released], pressed_frame_turn[released]))
            return;
        drop_mouse_event();
        if (fields[2]) {
            pressed_ms[fields[2]] = emscripten_get_now();
            pressed_frame_turn[fields[2]] = web_frame_turns();
        }
        _mouse_x = clamp(fields[0], range_left, range_right);
        _mouse_y = clamp(fields[1], range_top, range_bottom);
        _mouse_b = (_mouse_b | fields[2]) & ~fields[3];
        _handle_mouse_input();
    }
}

MOUSE_DRIVER mouse_web = {
    MOUSE_WEB,
    empty_string,
    empty_string,
    "Browser mouse",
    install_mouse_driver,
    remove_mouse_driver,
    NULL, // poll: the turns take the input
    NULL, // timer_poll
    place_pointer,
    set_pointer_range,
    NULL, // set_speed
    NULL, // get_mickeys
    NULL, // analyse_data
    NULL, // enable_hardware_cursor
    NULL, // select_system_cursor
};
