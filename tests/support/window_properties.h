// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What a desktop reads off a game's top-level window: its title, its class, its icon and its
// owner.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status) clash with GoogleTest.
struct _XDisplay;

namespace testsupport {

struct WindowProperties {
    std::string title;               // WM_NAME
    std::string instance_name;       // WM_CLASS, first part
    std::string class_name;          // WM_CLASS, second part: what docks match desktop entries by
    std::vector<unsigned long> icon; // _NET_WM_ICON: width, height, ARGB pixels, per size
    bool icon_pixmap = false;        // WM_HINTS names an icon picture
    std::vector<unsigned long> pid;  // _NET_WM_PID: the owner's process id, one value
    std::string client_machine;      // WM_CLIENT_MACHINE: the owner's host
};

// Reads them on a connection of its own to the display; throws when the display cannot be
// opened, and XError when the window is not there.
WindowProperties read_window_properties(const std::string &display_name, unsigned long window);

// A top-level window as it was when it asked to be mapped.
struct MappedWindow {
    unsigned long window = 0;
    WindowProperties properties;
};

// Stands in for a window manager on a display that has none, from its making until the first
// top-level window asks to be mapped: it reads that window's properties at that moment, as a
// desktop does, then maps it and leaves the display alone. Until it maps the window, the window
// stays unmapped: nothing its program sets once it has asked for the map can reach the read.
// Throws when the display cannot be opened.
class FirstMapReader {
  public:
    explicit FirstMapReader(const std::string &display_name);
    ~FirstMapReader();
    FirstMapReader(const FirstMapReader &) = delete;
    FirstMapReader &operator=(const FirstMapReader &) = delete;

    // Waits for the first map; nullopt when none comes in time. Throws XError when the reads
    // or the map meet an X error.
    std::optional<MappedWindow> wait(double timeout_s);

  private:
    _XDisplay *dpy_ = nullptr;
};

// Counts the top-level windows made on a display from its making on, those destroyed since too.
// Throws when the display cannot be opened.
class TopLevelWindowCounter {
  public:
    explicit TopLevelWindowCounter(const std::string &display_name);
    ~TopLevelWindowCounter();
    TopLevelWindowCounter(const TopLevelWindowCounter &) = delete;
    TopLevelWindowCounter &operator=(const TopLevelWindowCounter &) = delete;

    int windows_made();

  private:
    _XDisplay *dpy_ = nullptr;
    int made_ = 0;
};

// The viewable top-level windows (children of the root window) whose title is title, as a
// desktop without a window manager shows them, read on a connection of their own. Throws when
// the display cannot be opened.
std::vector<unsigned long> shown_windows_titled(const std::string &display_name,
                                                const std::string &title);

// The viewable windows whose title is title that a window manager manages (WM_STATE) in its
// frames, the top-level windows: a Windows program's message box under Wine and openbox, say.
// Throws when the display cannot be opened.
std::vector<unsigned long> managed_windows_titled(const std::string &display_name,
                                                  const std::string &title);

// The children of the window, as XQueryTree gives them; none when the window has gone. Not to
// be called under an XErrorTrap: it sets its own.
std::vector<unsigned long> children_of(_XDisplay *dpy, unsigned long window);

// The children of a window manager's frame that it manages (WM_STATE): its client window, and
// none of the manager's own windows. Not to be called under an XErrorTrap: it sets its own.
std::vector<unsigned long> clients_in_frame(_XDisplay *dpy, unsigned long frame);

// Destroys the window from a client of its own, as `xdotool windowclose` and broken window
// managers do; throws when the display cannot be opened, and XError when the window is not
// there.
void destroy_window(const std::string &display_name, unsigned long window);

// How many viewable top-level windows of width x height the display shows now; throws when the
// display cannot be opened.
int viewable_windows_of_size(const std::string &display_name, int width, int height);

// Unmaps the window from a client of its own, as a program that hides another's window does;
// throws as destroy_window does.
void unmap_window(const std::string &display_name, unsigned long window);

// The value of the first "key=" line of a desktop entry file, or "" when there is none.
std::string desktop_entry_value(const std::string &path, const std::string &key);

} // namespace testsupport
