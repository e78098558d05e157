// The orbit shooter: start-up, the tick timer and the main loop.
#include "game.h"
#include "timer_period.h"

#include <allegro.h>
#include <cstdio>
#include <new>

namespace {
const int kWindowW = 800, kWindowH = 600; // pixels
const int kFallbackDepth = 32;            // bits per pixel when the desktop's depth is unknown

void bumpTicks() {
    ++ticks;
}

// The window's close button ends the game as Escape does.
void closeButton() {
    windowClosed = true;
}

// Says why the game cannot start, in one line; false, for returning straight on.
bool fail(const char *what) {
    std::fprintf(stderr, "orbitshot: %s: %s\n", what,
                 allegro_error[0] ? allegro_error : "no reason given by the game library");
    return false;
}

bool init() {
    initRandom();
    if (allegro_init() != 0) {
        std::fprintf(stderr, "orbitshot: cannot start the game library: %s\n",
                     allegro_error[0] ? allegro_error
                                      : "no X display to open a window on (is DISPLAY set?)");
        return false;
    }
    const int depth = desktop_color_depth();
    set_color_depth(depth ? depth : kFallbackDepth);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, kWindowW, kWindowH, 0, 0) != 0)
        return fail("cannot open an 800x600 window");
    if (install_keyboard() != 0)
        return fail("cannot install the keyboard");
    if (install_mouse() < 0)
        return fail("cannot install the mouse");
    if (install_timer() != 0)
        return fail("cannot install the timer");
    install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr); // plays nothing: no sound card is fine
    const TickTiming timing = tickTiming(get_refresh_rate());
    dt = timing.dt;
    timeBeginPeriod(1);
    if (install_int_ex(bumpTicks, timing.period) != 0)
        return fail("cannot start the tick timer");
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    if (!buffer)
        return fail("cannot make the off-screen frame");
    show_mouse(screen);
    set_close_button_callback(closeButton);
    return true;
}
} // namespace

int main() {
    if (!init())
        return 1;
    int status = 0;
    try {
        setUpWorld();
        while (!quitGame)
            runPass();
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "orbitshot: out of memory\n");
        status = 1;
    }
    timeEndPeriod(1);
    // The objects' pictures go back to the library while it is still there: its own exit
    // handler runs before the world's storage would be taken down.
    clearWorld();
    return status;
}
END_OF_MAIN()
