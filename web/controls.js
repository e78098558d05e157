// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The touch controls and the gamepads of a game's page. It fills the two groups of
// #touch-controls with the game's buttons, and turns the fingers on them and on the game, and the
// gamepads the browser sees, into the keys and the pointer the game already reads: it presses
// keys and moves the pointer through the game library's keyboard and mouse
// (Module.allegroKeyboard.press, Module.allegroMouse.point), each finger group and each pad as a
// source of its own, so that none lets go of a key another still holds. Every control's state is
// worked out afresh from all the fingers down at each touch event, and from each pad once a frame;
// a finger lifted, cancelled or lost with the page (hidden, left, blurred) and a pad unplugged let
// go of their keys. The End control ends the game as Escape does, and Play again works by touch.
'use strict';

(function runControls() {
    const kHitMargin_px = 12; // CSS px around a drawn button where a finger still presses it
    const kPadDeadZone = 0.3; // of the direction pad's half-size: the middle holds no direction
    const kStickDeadZone = 0.3; // of a stick's full travel
    const kAimSpeed_px_per_s = 600; // game pixels a second that a stick all the way moves the aim
    const kEndRepeat_ms = 250; // End presses Escape again this often while the game runs on
    const kEndLongest_ms = 5000; // and lets go of it after this long at most
    // The standard mapping's buttons.
    const kFaceButtons = [0, 1, 2, 3];
    const kBackButton = 8;
    const kStartButton = 9;
    const kDpadButtons = {up: 12, down: 13, left: 14, right: 15};
    // The arrows of each of eight ways, clockwise from the right (screen y grows downwards).
    const kEightWays = [
        ['ArrowRight'], ['ArrowRight', 'ArrowDown'], ['ArrowDown'], ['ArrowDown', 'ArrowLeft'],
        ['ArrowLeft'], ['ArrowLeft', 'ArrowUp'], ['ArrowUp'], ['ArrowUp', 'ArrowRight'],
    ];

    // Each game's controls: the buttons of each group (the keys each holds; the direction pad;
    // End), what a finger on the game does (the pointer there with buttons held, or keys held:
    // the lander's "any key"), and a pad's face buttons (keys, or the pointer's buttons, which
    // the stick then moves).
    const kEnd = {label: 'End', text: 'End', end: true};
    const kGames = {
        orbitshot: {
            left: [],
            right: [kEnd],
            onGame: {buttons: 1},
            faces: {buttons: 1},
        },
        wellfight: {
            left: [{pad: true}],
            right: [{label: 'Fire', text: 'Fire', keys: ['Space']}, kEnd],
            onGame: {buttons: 1},
            faces: {keys: ['Space']},
        },
        lander: {
            left: [{label: 'Left', text: '\u25c0', keys: ['ArrowLeft']},
                   {label: 'Right', text: '\u25b6', keys: ['ArrowRight']}],
            right: [{label: 'Thrust', text: 'Thrust', keys: ['ArrowUp']}, kEnd],
            onGame: {keys: ['Space']},
            faces: {keys: ['ArrowUp']},
        },
    };
    const kPadArrows = [
        {label: 'Up', text: '\u25b2', key: 'ArrowUp'},
        {label: 'Left', text: '\u25c0', key: 'ArrowLeft'},
        {label: 'Right', text: '\u25b6', key: 'ArrowRight'},
        {label: 'Down', text: '\u25bc', key: 'ArrowDown'},
    ];

    const page = window.arcadePage;
    const game = kGames[page && page.game];
    const panel = document.getElementById('touch-controls');
    if (!game || !panel)
        return;
    const playAgain = document.getElementById('play-again');
    const controls = []; // {element, keys, pad, end, buttons: {key: drawn button}}
    const fingers = new Map(); // touch identifier: 'controls', 'game', 'end' or null (not ours)
    const held = new Map(); // source: the Set of keys it holds
    const pointers = new Map(); // source: {x, y, buttons}, where it last put the pointer
    const pads = new Map(); // gamepad index: {aim, was (buttons pressed last frame)}
    let ending = null; // End's repeat, while it holds Escape
    let padStatus = null;

    // --- The game's keyboard and pointer ---------------------------------------------------------

    function keyboard() {
        const module = page.module();
        return page.state() === 'running' && module && module.allegroKeyboard;
    }

    function mouse() {
        const module = page.module();
        return page.state() === 'running' && module && module.allegroMouse;
    }

    // The source holds the keys given from now on: it presses those it did not hold, and lets go
    // of those it no longer holds.
    function holdKeys(source, codes) {
        const before = held.get(source) || new Set();
        const after = new Set(codes);
        const keys = keyboard();
        if (!keys) {
            held.delete(source);
            return;
        }
        for (const code of before) {
            if (!after.has(code))
                keys.press(source, code, false);
        }
        for (const code of after) {
            if (!before.has(code))
                keys.press(source, code, true);
        }
        held.set(source, after);
    }

    // The source puts the pointer at the page's point (client coordinates), its buttons held.
    function point(source, x, y, buttons) {
        const pointer = mouse();
        if (!pointer) {
            pointers.delete(source);
            return;
        }
        pointer.point(source, x, y, buttons);
        pointers.set(source, {x, y, buttons});
    }

    function letGoOfPointer(source) {
        const last = pointers.get(source);
        if (last && last.buttons)
            point(source, last.x, last.y, 0);
    }

    function letGo(source) {
        holdKeys(source, []);
        letGoOfPointer(source);
    }

    // --- End ------------------------------------------------------------------------------------

    // Escape, held until the game has ended, or a while at most, and pressed again every while as
    // a held key repeats: orbitshot looks at it only at its ticks, and the lander's wait for a
    // key after an outcome takes only a key pressed once its first 0.4 s are over.
    function end() {
        if (ending || !keyboard())
            return;
        const started = performance.now();
        const press = () => {
            const keys = keyboard();
            if (!keys || performance.now() - started >= kEndLongest_ms)
                stopEnding();
            else
                keys.press('end', 'Escape', true);
        };
        ending = setInterval(press, kEndRepeat_ms);
        press();
    }

    function stopEnding() {
        if (!ending)
            return;
        clearInterval(ending);
        ending = null;
        const keys = keyboard();
        if (keys)
            keys.press('end', 'Escape', false);
    }

    // --- The buttons ----------------------------------------------------------------------------

    function drawnButton(label, text, className) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = `control ${className}`;
        button.setAttribute('aria-label', label);
        button.textContent = text;
        return button;
    }

    function addControl(group, control) {
        if (control.pad) {
            const element = document.createElement('div');
            element.className = 'direction-pad';
            element.setAttribute('role', 'group');
            element.setAttribute('aria-label', 'Direction pad');
            const buttons = {};
            for (const arrow of kPadArrows) {
                buttons[arrow.key] = drawnButton(arrow.label, arrow.text,
                                                 `arrow arrow-${arrow.label.toLowerCase()}`);
                element.appendChild(buttons[arrow.key]);
            }
            group.appendChild(element);
            controls.push({element, pad: true, buttons});
            return;
        }
        const element = drawnButton(control.label, control.text,
                                    control.end ? 'end' : control.label.toLowerCase());
        if (control.end)
            element.addEventListener('click', end);
        group.appendChild(element);
        const buttons = {};
        for (const key of control.keys || [])
            buttons[key] = element;
        controls.push({element, keys: control.keys || [], end: !!control.end, buttons});
    }

    for (const side of ['left', 'right']) {
        const group = panel.querySelector(`.control-group[data-side="${side}"]`);
        for (const control of game[side])
            addControl(group, control);
    }

    // Each drawn button shows whether a finger holds its key.
    function showPressed() {
        const touching = held.get('touch') || new Set();
        for (const control of controls) {
            for (const [key, button] of Object.entries(control.buttons))
                button.classList.toggle('pressed', touching.has(key));
        }
    }

    // --- Fingers --------------------------------------------------------------------------------

    // The control whose hit area (its drawn box and a margin) holds the point, the nearest of
    // them to its middle; null for none.
    function controlAt(x, y) {
        let found = null;
        let nearest = Infinity;
        for (const control of controls) {
            const box = control.element.getBoundingClientRect();
            if (box.width === 0 || x < box.left - kHitMargin_px || x > box.right + kHitMargin_px ||
                y < box.top - kHitMargin_px || y > box.bottom + kHitMargin_px)
                continue;
            const distance = Math.hypot(x - (box.left + box.right) / 2,
                                        y - (box.top + box.bottom) / 2);
            if (distance < nearest) {
                found = control;
                nearest = distance;
            }
        }
        return found;
    }

    // The arrows a direction holds (8 ways), none within the dead zone of the middle.
    function arrowsOf(dx, dy, deadZone) {
        if (Math.hypot(dx, dy) <= deadZone)
            return [];
        const way = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));
        return kEightWays[(way + 8) % 8];
    }

    function keysAt(control, x, y) {
        if (!control.pad)
            return control.keys;
        const box = control.element.getBoundingClientRect();
        const halfW = box.width / 2;
        const halfH = box.height / 2;
        return arrowsOf((x - box.left - halfW) / halfW, (y - box.top - halfH) / halfH,
                        kPadDeadZone);
    }

    // Whether the point is on the game in sight: not on what lies over it, as the help shown.
    function onGame(x, y) {
        const canvas = page.canvas();
        if (!keyboard() || canvas.hidden)
            return false;
        return document.elementFromPoint(x, y) === canvas;
    }

    // What a finger put down at the point does for as long as it is down.
    function roleAt(x, y) {
        const control = controlAt(x, y);
        if (control)
            return control.end ? 'end' : 'controls';
        return onGame(x, y) ? 'game' : null;
    }

    // Every control as the fingers down make it: a finger on the controls holds the keys of the
    // control under it now (so a finger slid from one to the next switches), and the first
    // finger put down on the game works the game.
    function follow(touches) {
        const keys = [];
        let onTheGame = null;
        for (const touch of touches) {
            const role = fingers.get(touch.identifier);
            if (role === 'controls') {
                const control = controlAt(touch.clientX, touch.clientY);
                if (control && !control.end)
                    keys.push(...keysAt(control, touch.clientX, touch.clientY));
            } else if (role === 'game' && !onTheGame) {
                onTheGame = touch;
            }
        }
        holdKeys('touch', keys);
        showPressed();
        if (game.onGame.keys)
            holdKeys('touch-game', onTheGame ? game.onGame.keys : []);
        else if (onTheGame)
            point('touch-game', onTheGame.clientX, onTheGame.clientY, game.onGame.buttons);
        else
            letGoOfPointer('touch-game');
    }

    function onTouch(event) {
        document.documentElement.classList.add('touch');
        const changed = [...event.changedTouches];
        if (event.type === 'touchstart') {
            for (const touch of changed)
                fingers.set(touch.identifier, roleAt(touch.clientX, touch.clientY));
        }
        const ours = panel.contains(event.target) || event.target === page.canvas() ||
                     changed.some((touch) => fingers.get(touch.identifier));
        if (event.type === 'touchend') {
            for (const touch of changed) {
                const control = controlAt(touch.clientX, touch.clientY);
                if (fingers.get(touch.identifier) === 'end' && control && control.end)
                    end();
            }
        }
        const down = new Set([...event.touches].map((touch) => touch.identifier));
        for (const identifier of [...fingers.keys()]) {
            if (!down.has(identifier))
                fingers.delete(identifier);
        }
        follow(event.touches);
        if (ours && event.cancelable)
            event.preventDefault();
    }

    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        document.addEventListener(type, onTouch, {passive: false});
    panel.addEventListener('contextmenu', (event) => event.preventDefault());

    // A tap on Play again: a touch gives no click once its touchend is cancelled (and a tap sent
    // by a browser's automation gives none at all), so the touchend lifted on the button clicks it.
    playAgain.addEventListener('touchend', (event) => {
        event.preventDefault();
        const touch = event.changedTouches[0];
        const box = playAgain.getBoundingClientRect();
        if (!playAgain.hidden && touch.clientX >= box.left && touch.clientX <= box.right &&
            touch.clientY >= box.top && touch.clientY <= box.bottom)
            playAgain.click();
    }, {passive: false});

    // --- Gamepads -------------------------------------------------------------------------------

    function pressed(pad, button) {
        return !!(pad.buttons[button] && pad.buttons[button].pressed);
    }

    // The direction the d-pad, or else the left stick, points: [dx, dy] and its dead zone.
    function padDirection(pad) {
        const dx = pressed(pad, kDpadButtons.right) - pressed(pad, kDpadButtons.left);
        const dy = pressed(pad, kDpadButtons.down) - pressed(pad, kDpadButtons.up);
        if (dx || dy)
            return [dx, dy, 0];
        return [pad.axes[0] || 0, pad.axes[1] || 0, kStickDeadZone];
    }

    // Orbitshot's aim: the stick moves the pointer, a face button holds its button.
    function aimWithPad(source, state, pad, seconds) {
        const canvas = page.canvas();
        const box = canvas.getBoundingClientRect();
        if (!mouse() || box.width === 0)
            return;
        if (!state.aim) {
            const at = mouse().at; // the pointer, where the mouse or a finger left it
            state.aim = {x: at.x, y: at.y};
        }
        let [dx, dy, deadZone] = padDirection(pad);
        const length = Math.hypot(dx, dy);
        const buttons = kFaceButtons.some((b) => pressed(pad, b)) ? game.faces.buttons : 0;
        const last = pointers.get(source);
        if (length <= deadZone && last && last.buttons === buttons) {
            state.aim = null; // the mouse may move the pointer meanwhile
            return;
        }
        if (length <= deadZone)
            dx = dy = 0;
        else if (length > 1)
            [dx, dy] = [dx / length, dy / length];
        const step = kAimSpeed_px_per_s * seconds;
        state.aim.x = Math.min(canvas.width - 1, Math.max(0, state.aim.x + dx * step));
        state.aim.y = Math.min(canvas.height - 1, Math.max(0, state.aim.y + dy * step));
        const x = box.left + canvas.clientLeft +
                  (Math.floor(state.aim.x) + 0.5) * canvas.clientWidth / canvas.width;
        const y = box.top + canvas.clientTop +
                  (Math.floor(state.aim.y) + 0.5) * canvas.clientHeight / canvas.height;
        if (!last || last.x !== x || last.y !== y || last.buttons !== buttons)
            point(source, x, y, buttons);
    }

    function followPad(pad, state, seconds) {
        const source = `pad${pad.index}`;
        const was = state.was;
        state.was = pad.buttons.map((button) => button.pressed);
        const pressedNow = (button) => pressed(pad, button) && !was[button];
        if (pressedNow(kBackButton))
            end();
        if (page.state() === 'ended' && !playAgain.hidden &&
            [kStartButton, ...kFaceButtons].some(pressedNow))
            playAgain.click();
        if (game.faces.buttons) {
            aimWithPad(source, state, pad, seconds);
            return;
        }
        const [dx, dy, deadZone] = padDirection(pad);
        const keys = [...arrowsOf(dx, dy, deadZone)];
        if (kFaceButtons.some((b) => pressed(pad, b)))
            keys.push(...game.faces.keys);
        holdKeys(source, keys);
    }

    function unplugged(index) {
        letGo(`pad${index}`);
        pads.delete(index);
        showPads();
    }

    function showPads() {
        const names = [...navigator.getGamepads()].filter((pad) => pad && pads.has(pad.index))
            .map((pad) => pad.id);
        padStatus.textContent = names.length ?
            `Gamepad: ${names.join('; ')}.` :
            'A gamepad? Press one of its buttons for the page to see it.';
    }

    let lastFrame_ms = null;
    function readPads(now_ms) {
        const seconds = lastFrame_ms === null ? 0 : (now_ms - lastFrame_ms) / 1000;
        lastFrame_ms = now_ms;
        const seen = new Set();
        for (const pad of navigator.getGamepads()) {
            if (!pad || !pad.connected || pad.mapping !== 'standard')
                continue;
            seen.add(pad.index);
            if (!pads.has(pad.index)) {
                pads.set(pad.index, {aim: null, was: []});
                showPads();
            }
            followPad(pad, pads.get(pad.index), seconds);
        }
        for (const index of [...pads.keys()]) {
            if (!seen.has(index))
                unplugged(index);
        }
        requestAnimationFrame(readPads);
    }

    if (typeof navigator.getGamepads === 'function') {
        padStatus = document.createElement('p');
        padStatus.className = 'pad-status';
        padStatus.setAttribute('role', 'status');
        const help = document.querySelector('.help');
        const lastTable = [...help.querySelectorAll('.controls')].pop();
        help.insertBefore(padStatus, lastTable ? lastTable.nextSibling : null);
        showPads();
        window.addEventListener('gamepaddisconnected', (event) => unplugged(event.gamepad.index));
        requestAnimationFrame(readPads);
    }

    // --- Losing the page, a new game ------------------------------------------------------------

    // Every finger and pad lets go: a pad still held presses again at its next frame.
    function letGoOfAll() {
        fingers.clear();
        for (const source of [...held.keys(), ...pointers.keys()])
            letGo(source);
        showPressed();
    }

    window.addEventListener('blur', letGoOfAll);
    window.addEventListener('pagehide', letGoOfAll);
    document.addEventListener('visibilitychange', () => {
        if (document.hidden)
            letGoOfAll();
    });
    // A game's keys and pointer go with it: the next one starts with nothing held.
    const forget = () => {
        stopEnding();
        fingers.clear();
        held.clear();
        pointers.clear();
        for (const state of pads.values())
            state.aim = null;
        showPressed();
    };
    window.addEventListener('arcade-game-started', forget);
    window.addEventListener('arcade-game-ended', forget);
})();
