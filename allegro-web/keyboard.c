// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game library's keyboard driver in a browser: the page's keys (keydown and keyup on the
// window) while the keyboard is installed, with the keys the browser would act on itself kept
// from it (scrolling the page, moving the focus, pressing a focused button, Firefox's quick find
// with ' and /); the browser's own combinations (with Ctrl, Alt or Meta) and the function keys
// are left to it. The keys come in during the game's turns and reach key[] and
// the key buffer when the turn ends; a quick tap is held down until the game has had a frame (see
// web_tap_still_held). The keyboard's poll (keypressed, readkey) is a turn of its own. The page's
// own controls (touch buttons, gamepads) press and let go of keys through the same queue.
#include "web.h"

#include <emscripten.h>

// The modifiers as the page's listener packs them.
enum {
    kShift = 1,
    kCtrl = 2,
    kAlt = 4,
    kMeta = 8,
    kCapsLock = 16,
    kNumLock = 32,
    kScrollLock = 64
};

// The listeners, and the keys they took, on Module.allegroKeyboard. A key event is
// {down, code (KeyboardEvent.code), character (what it types: -1 for a modifier, 0 for
// nothing), modifiers}. Each key held is held by one source or more: the keyboard, or one of the
// page's controls, which press keys with press(source, code, down). The game sees a key go down
// when a source presses it (again at each press while it is held, as a held key repeats), and
// come up when the last source holding it lets go, so that a control let go does not lift a key
// the keyboard still holds. Losing the focus lets go of every key the keyboard held.
EM_JS(void, listen_to_keys, (), {
    var kModifiers = [
        'ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight', 'MetaLeft',
        'MetaRight', 'CapsLock', 'NumLock', 'ScrollLock'
    ];
    var kBrowsersKeys = [
        'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'PageUp', 'PageDown', 'Home',
        'End', 'Tab', 'Backspace', 'Enter', 'NumpadEnter', 'Quote', 'Slash'
    ];
    var kCharacters = {'Enter' : 13, 'Escape' : 27, 'Backspace' : 8, 'Tab' : 9};
    // What the keys a control may press type.
    var kControlCharacters = {'Space' : 32, 'Enter' : 13, 'Escape' : 27};
    var keyboard = {events : [], holders : {}};
    var modifiersOf = function(event) {
        return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
               (event.metaKey ? 8 : 0) | (event.getModifierState('CapsLock') ? 16 : 0) |
               (event.getModifierState('NumLock') ? 32 : 0) |
               (event.getModifierState('ScrollLock') ? 64 : 0);
    };
    var characterOf = function(event) {
        if (kModifiers.indexOf(event.code) >= 0)
            return -1;
        if (event.key in kCharacters)
            return kCharacters[event.key];
        var character = event.key.codePointAt(0);
        if (event.key.length != String.fromCodePoint(character).length)
            return 0;
        if (event.ctrlKey && / ^[a - zA - Z] $ /.test(event.key))
            return character & 0x1f;
        return character;
    };
    var hold = function(source, code, down, character, modifiers) {
        var holders = keyboard.holders[code] || {};
        if (down) {
            holders[source] = true;
            keyboard.holders[code] = holders;
        } else {
            delete holders[source];
            if (Object.keys(holders).length > 0)
                return;
            delete keyboard.holders[code];
        }
        keyboard.events.push(
            {down : down, code : code, character : character, modifiers : modifiers});
    };
    keyboard.press = function(source, code, down) {
        hold(source, code, down, down ? kControlCharacters[code] || 0 : 0, 0);
    };
    keyboard.onKey = function(event) {
        var down = event.type == 'keydown';
        hold('keyboard', event.code, down, down ? characterOf(event) : 0, modifiersOf(event));
        if (!event.ctrlKey && !event.altKey && !event.metaKey &&
            kBrowsersKeys.indexOf(event.code) >= 0)
            event.preventDefault();
    };
    keyboard.onBlur = function() {
        for (var code in keyboard.holders)
            if (keyboard.holders[code].keyboard)
                hold('keyboard', code, false, 0, 0);
    };
    window.addEventListener('keydown', keyboard.onKey);
    window.addEventListener('keyup', keyboard.onKey);
    window.addEventListener('blur', keyboard.onBlur);
    Module.allegroKeyboard = keyboard;
});

EM_JS(void, stop_listening_to_keys, (), {
    var keyboard = Module.allegroKeyboard;
    window.removeEventListener('keydown', keyboard.onKey);
    window.removeEventListener('keyup', keyboard.onKey);
    window.removeEventListener('blur', keyboard.onBlur);
    delete Module.allegroKeyboard;
});

// The oldest key event not yet taken, left in the queue: false when there is none.
EM_JS(bool, peek_key_event, (char *code, int code_size, int *fields), {
    var events = Module.allegroKeyboard.events;
    if (events.length == 0)
        return false;
    var event = events[0];
    stringToUTF8(event.code, code, code_size);
    HEAP32[fields >> 2] = event.down ? 1 : 0;
    HEAP32[(fields >> 2) + 1] = event.character;
    HEAP32[(fields >> 2) + 2] = event.modifiers;
    return true;
});

EM_JS(void, drop_key_event, (), { Module.allegroKeyboard.events.shift(); });

static bool installed = false;
// When each key was last pressed: the page's time and the frame turn.
static double pressed_ms[KEY_MAX];
static unsigned pressed_frame_turn[KEY_MAX];

static int install_keyboard_driver(void) {
    listen_to_keys();
    installed = true;
    return 0;
}

static void remove_keyboard_driver(void) {
    if (!installed)
        return;
    stop_listening_to_keys();
    installed = false;
}

static int library_shifts(int modifiers) {
    return ((modifiers & kShift) ? KB_SHIFT_FLAG : 0) | ((modifiers & kCtrl) ? KB_CTRL_FLAG : 0) |
           ((modifiers & kAlt) ? KB_ALT_FLAG : 0) | ((modifiers & kMeta) ? KB_LWIN_FLAG : 0) |
           ((modifiers & kCapsLock) ? KB_CAPSLOCK_FLAG : 0) |
           ((modifiers & kNumLock) ? KB_NUMLOCK_FLAG : 0) |
           ((modifiers & kScrollLock) ? KB_SCROLOCK_FLAG : 0);
}

void web_keyboard_take_events(void) {
    if (!installed)
        return;
    char code[32];
    int fields[3];
    while (peek_key_event(code, sizeof(code), fields)) {
        const bool down = fields[0];
        const int scancode = web_scancode_of_code(code);
        if (!down && scancode > 0 && key[scancode] &&
            web_tap_still_held(pressed_ms[scancode], pressed_frame_turn[scancode]))
            return;
        drop_key_event();
        _key_shifts = library_shifts(fields[2]);
        if (down) {
            if (scancode > 0 && !key[scancode]) {
                pressed_ms[scancode] = emscripten_get_now();
                pressed_frame_turn[scancode] = web_frame_turns();
            }
            if (scancode > 0 || fields[1] > 0)
                _handle_key_press(fields[1], scancode);
        } else if (scancode > 0) {
            _handle_key_release(scancode);
        }
    }
}

static void give_a_turn(void) {
    web_yield_ms(0);
}

KEYBOARD_DRIVER keyboard_web = {
    KEYBOARD_WEB,
    empty_string,
    empty_string,
    "Browser keyboard",
    TRUE, // autorepeat: the browser repeats a held key
    install_keyboard_driver,
    remove_keyboard_driver,
    give_a_turn,
    NULL, // set_leds
    NULL, // set_rate
    NULL, // wait_for_input
    NULL, // stop_waiting_for_input
    NULL, // scancode_to_ascii
    NULL, // scancode_to_name
};
