// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "window_properties.h"

#include "x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace testsupport {

namespace {

const long kPropertyMax_longs = 1 << 20;

std::vector<unsigned long> read_cardinals(Display *dpy, Window window, const char *name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, kPropertyMax_longs, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32) {
        // Xlib hands 32-bit items over as longs, sign-extended on a 64-bit machine.
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values.push_back(longs[i] & 0xffffffffUL);
    }
    if (data)
        XFree(data);
    return values;
}

void read_into(WindowProperties &props, Display *dpy, Window window) {
    char *name = nullptr;
    if (XFetchName(dpy, window, &name) && name) {
        props.title = name;
        XFree(name);
    }
    XClassHint hint{};
    if (XGetClassHint(dpy, window, &hint)) {
        props.instance_name = hint.res_name ? hint.res_name : "";
        props.class_name = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    props.icon = read_cardinals(dpy, window, "_NET_WM_ICON");
    if (XWMHints *hints = XGetWMHints(dpy, window)) {
        props.icon_pixmap = (hints->flags & IconPixmapHint) && hints->icon_pixmap;
        XFree(hints);
    }
}

// Runs calls on a connection of its own to the display; throws XError, after closing it, when
// they met an X error.
void on_own_connection(const std::string &display_name, const std::string &doing,
                       const std::function<void(Display *)> &calls) {
    Display *dpy = XOpenDisplay(display_name.c_str());
    if (!dpy)
        throw std::runtime_error("cannot open display " + display_name);
    std::string error;
    {
        XErrorTrap trap(dpy);
        calls(dpy);
        error = trap.error();
    }
    XCloseDisplay(dpy);
    if (!error.empty())
        throw XError(doing + ": " + error);
}

} // namespace

WindowProperties read_window_properties(const std::string &display_name, unsigned long window) {
    WindowProperties props;
    on_own_connection(display_name, "reading the game's window",
                      [&](Display *dpy) { read_into(props, dpy, window); });
    return props;
}

void destroy_window(const std::string &display_name, unsigned long window) {
    on_own_connection(display_name, "destroying the game's window",
                      [&](Display *dpy) { XDestroyWindow(dpy, window); });
}

std::string desktop_entry_value(const std::string &path, const std::string &key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

} // namespace testsupport
