// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Runs the game of the page it is loaded in (the body's data-game names it): loads its program
// (GAME.js and GAME.wasm, compiled once for every game played on the page), shows its canvas at
// the largest whole multiple of the game's size that the room beside the help allows, gives it
// the keyboard, and says in one sentence why it cannot run, when it does not start, and when it
// has ended, with a button (or Enter) to play again. On a touch screen, or in a window too small
// for the game beside its help, it fits the game to the screen instead, the help one tap away.
'use strict';

(function runGamePage() {
    // Keys the browser would scroll the page with, or move the focus with.
    const kPageKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
        'PageUp', 'PageDown', 'Home', 'End', 'Tab', 'Backspace']);
    // On the fitted page, a whole multiple of the game's size (in the screen's own pixels) is
    // kept when it fills at least this share of the room's limiting side; else the game takes
    // the room exactly.
    const kWholeMultipleShare = 0.9;

    const root = document.documentElement;
    const body = document.body;
    const game = body.dataset.game;
    const name = body.dataset.name;
    const stage = document.getElementById('stage');
    const message = document.getElementById('message');
    const messageText = document.getElementById('message-text');
    const playAgain = document.getElementById('play-again');
    const helpOpen = document.getElementById('help-open');
    const helpClose = document.getElementById('help-close');
    const fullScreen = document.getElementById('full-screen');
    const pageBar = document.getElementById('page-bar');
    const controlGroups = document.querySelectorAll('.control-group');
    const landscape = window.matchMedia('(orientation: landscape)');
    let canvas = document.getElementById('canvas');

    // loading, running, ended (by the game, status 0) or failed (nothing more to do).
    let state = 'loading';
    let compiled = null; // the game's WebAssembly module, compiled once
    let errorLines = []; // what the running game wrote on stderr
    let gameSize = null; // [width, height] of the game's screen, once it has opened it
    let module = null; // the running game's Module

    // Puts the sentence in the canvas's place, with the button labelled offer if there is one.
    function say(sentence, offer) {
        canvas.hidden = true;
        message.hidden = false;
        messageText.textContent = sentence;
        playAgain.hidden = !offer;
        if (offer) {
            playAgain.textContent = offer;
            playAgain.focus();
        }
    }

    function fail(sentence) {
        state = 'failed';
        say(sentence, null);
    }

    // How many of the screen's own pixels each of the game's may take in a room of CSS pixels.
    function fit(width, height) {
        const ratio = window.devicePixelRatio || 1;
        return Math.min(width * ratio / gameSize[0], height * ratio / gameSize[1]);
    }

    // Whether the game, at one screen pixel for each of its own, fits in the room the help
    // leaves beside it: the desktop's layout.
    function fitsBesideHelp() {
        const em = parseFloat(getComputedStyle(root).fontSize);
        const helpWidth = parseFloat(getComputedStyle(root).getPropertyValue('--help-width')) * em;
        return fit(window.innerWidth - helpWidth, window.innerHeight) >= 1;
    }

    // Beside the help, the largest whole multiple of the game's size that fits the stage, at
    // least one; on the fitted page, the largest that fits where it fills most of the room,
    // else the game scaled to the room exactly. Counted in the screen's own pixels so that, at
    // a whole multiple, every pixel of the game covers as many of them.
    function fitCanvas() {
        if (canvas.hidden || !gameSize)
            return;
        const ratio = window.devicePixelRatio || 1;
        const room = stage.getBoundingClientRect();
        const exact = fit(room.width, room.height);
        const whole = Math.floor(exact);
        let scale = Math.max(1, whole);
        if (root.classList.contains('compact'))
            scale = whole >= 1 && whole >= kWholeMultipleShare * exact ? whole : exact;
        canvas.style.width = `${Math.floor(gameSize[0] * scale) / ratio}px`;
        canvas.style.height = `${Math.floor(gameSize[1] * scale) / ratio}px`;
        canvas.classList.toggle('shrunk', scale < 1);
    }

    // Held sideways, the margins beside the game are each as wide as the wider control group
    // (or the bar above the left one), so that the game stays in the middle.
    function sizeSides() {
        if (!root.classList.contains('touch') || !landscape.matches)
            return;
        const widths = [pageBar, ...controlGroups].map((e) => e.getBoundingClientRect().width);
        root.style.setProperty('--side', `${Math.max(...widths)}px`);
    }

    // The page fitted to the screen on a touch screen and where the game does not fit beside
    // its help; the desktop's layout elsewhere. Then the game's size in the room it has.
    function layOut() {
        const compact = root.classList.contains('touch') ||
            (gameSize !== null && !fitsBesideHelp());
        root.classList.toggle('compact', compact);
        if (!compact && root.classList.contains('help-shown'))
            showHelp(false);
        sizeSides();
        fitCanvas();
    }

    function showHelp(shown) {
        root.classList.toggle('help-shown', shown);
        helpOpen.setAttribute('aria-expanded', String(shown));
        if (shown)
            helpClose.focus();
        else if (state === 'running')
            canvas.focus();
    }

    function toggleFullScreen() {
        const done = document.fullscreenElement ? document.exitFullscreen() :
            root.requestFullscreen({navigationUI: 'hide'});
        done.catch((error) => console.warn(`Full screen: ${error.message}`));
    }

    // The game sets its canvas's size when it opens its screen: from then on it is playing.
    function showCanvasWhenSized(watched) {
        new MutationObserver(() => {
            if (watched !== canvas || state !== 'loading')
                return;
            state = 'running';
            gameSize = [canvas.width, canvas.height];
            message.hidden = true;
            canvas.hidden = false;
            layOut();
            canvas.focus();
            window.dispatchEvent(new Event('arcade-game-started'));
        }).observe(watched, {attributes: true, attributeFilter: ['width', 'height']});
    }

    function ended(status) {
        window.dispatchEvent(new Event('arcade-game-ended'));
        if (status === 0) {
            state = 'ended';
            say('The game has ended. Press Enter or the button to play again.', 'Play again');
            return;
        }
        const why = errorLines.length ? errorLines.join(' ') :
            `it ended with status ${status} and did not say why`;
        state = 'ended';
        say(`${name} could not start: ${why}`, 'Try again');
    }

    function crashed(what) {
        fail(`${name} stopped on an error: ${what}. Reload the page to play again.`);
    }

    // A fresh instance of the game on a fresh canvas: nothing of the last one is left to it.
    function start() {
        state = 'loading';
        errorLines = [];
        const fresh = canvas.cloneNode(false);
        fresh.hidden = true;
        fresh.removeAttribute('style');
        canvas.replaceWith(fresh);
        canvas = fresh;
        showCanvasWhenSized(canvas);
        say(`${name} is starting.`, null);
        module = {
            canvas,
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(compiled, imports).then(
                    (instance) => receive(instance, compiled),
                    (error) => fail(`${name} cannot run in this browser: ${error.message}.`));
                return {};
            },
            print(line) {
                console.log(line);
            },
            printErr(line) {
                errorLines.push(line);
                console.warn(line);
            },
            onExit: ended,
            onAbort: crashed,
        };
        globalThis.ArcadeGame(module).catch((error) => {
            if (state === 'loading' || state === 'running')
                crashed(error && error.message ? error.message : String(error));
        });
    }

    function loadScript(file) {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = file;
            script.onload = resolve;
            script.onerror = () => reject(new Error(
                `${name} could not be loaded: its program ${file} did not load from the server.`));
            document.head.appendChild(script);
        });
    }

    async function compileProgram(file) {
        let response;
        try {
            response = await fetch(file);
        } catch (error) {
            throw new Error(`${name} could not be loaded: its program ${file} did not arrive ` +
                            `(${error.message}).`);
        }
        if (!response.ok)
            throw new Error(`${name} could not be loaded: the server answered ` +
                            `${response.status} ${response.statusText} for its program ${file}.`);
        const bytes = await response.arrayBuffer();
        try {
            return await WebAssembly.compile(bytes);
        } catch (error) {
            throw new Error(`${name} could not be loaded: its program ${file} is not ` +
                            `WebAssembly that this browser can run (${error.message}).`);
        }
    }

    async function load() {
        if (location.protocol === 'file:') {
            fail(`${name} cannot run from a file opened on the disk: browsers do not let such ` +
                 'a page load its WebAssembly. Serve this folder with a web server and open ' +
                 'the page from there.');
            return;
        }
        if (typeof WebAssembly !== 'object') {
            fail(`${name} cannot run in this browser: it has no WebAssembly, or it is turned off.`);
            return;
        }
        try {
            [compiled] = await Promise.all([compileProgram(`${game}.wasm`),
                                            loadScript(`${game}.js`)]);
        } catch (error) {
            fail(error.message);
            return;
        }
        if (typeof globalThis.ArcadeGame !== 'function') {
            fail(`${name} could not be loaded: its program ${game}.js is not the game's.`);
            return;
        }
        start();
    }

    function replay() {
        if (state !== 'ended')
            return;
        start();
    }

    // What the page's touch controls and gamepads (controls.js) need of the running game.
    window.arcadePage = {game, canvas: () => canvas, module: () => module, state: () => state};

    playAgain.addEventListener('click', replay);
    window.addEventListener('keydown', (event) => {
        if (state === 'ended' && event.key === 'Enter') {
            event.preventDefault();
            replay();
        } else if (state === 'running' && kPageKeys.has(event.code)) {
            event.preventDefault();
        }
    });
    // A click anywhere on the stage gives the game the keyboard again.
    stage.addEventListener('mousedown', () => {
        if (state === 'running')
            canvas.focus();
    });
    new ResizeObserver(fitCanvas).observe(stage);
    new ResizeObserver(sizeSides).observe(pageBar);
    for (const group of controlGroups)
        new ResizeObserver(sizeSides).observe(group);
    window.addEventListener('resize', layOut);
    // The touch class, set here on a coarse pointer or by the controls at a first touch.
    new MutationObserver(layOut).observe(root, {attributes: true, attributeFilter: ['class']});
    if (window.matchMedia('(pointer: coarse)').matches)
        root.classList.add('touch');
    helpOpen.addEventListener('click', () => showHelp(true));
    helpClose.addEventListener('click', () => showHelp(false));
    // Full screen where the browser has it, offered on a touch screen only (page.css).
    fullScreen.hidden = !document.fullscreenEnabled;
    fullScreen.addEventListener('click', toggleFullScreen);
    document.addEventListener('fullscreenchange', () => {
        fullScreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
    layOut();

    load();
})();
