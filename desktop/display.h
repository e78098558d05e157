// What a game says when the game library cannot start, most often for want of an X display.
#pragma once

namespace desktop {

// Call it when allegro_init fails. Says why in one line on stderr that starts with the
// program's name: that DISPLAY is not set, or which display cannot be opened, or else the
// library's own reason.
void report_start_failure(const char *program);

} // namespace desktop
