// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "window_properties.h"

#include "x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <poll.h>
#include <stdexcept>

namespace testsupport {

namespace {

// The length argument of XGetWindowProperty counts 32-bit units: 1 << 20 of them is 4 MiB;
// whatever lies beyond that is left unread.
const long kPropertyMax_longs = 1 << 20;

// Gives an empty vector when the property is missing, of another type or not 32-bit.
std::vector<unsigned long> read_cardinals(Display *dpy, Window window, const char *name) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    // When the actual type is not the requested XA_CARDINAL, the server returns no items but
    // reports the real type, hence the type check as well.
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

// Each property that is missing leaves its field at the default: an empty string, false or an
// empty vector.
void read_into(WindowProperties &props, Display *dpy, Window window) {
    char *name = nullptr;
    // XFetchName can succeed and still leave name null when WM_NAME is unset, so both are checked.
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
        // True only when the flag is set and the pixmap id is nonzero.
        props.icon_pixmap = (hints->flags & IconPixmapHint) && hints->icon_pixmap;
        XFree(hints);
    }
    props.pid = read_cardinals(dpy, window, "_NET_WM_PID");
    XTextProperty machine{};
    if (XGetWMClientMachine(dpy, window, &machine) && machine.value) {
        // Only an 8-bit STRING encoding is copied, nitems bytes of it; any other encoding leaves
        // client_machine empty.
        if (machine.encoding == XA_STRING && machine.format == 8)
            props.client_machine.assign(reinterpret_cast<const char *>(machine.value),
                                        machine.nitems);
        XFree(machine.value);
    }
}

// Callers rely on this throw for their "throws when the display cannot be opened".
Display *open_display(const std::string &display_name) {
    Display *dpy = XOpenDisplay(display_name.c_str());
    if (!dpy)
        throw std::runtime_error("cannot open display " + display_name);
    return dpy;
}

// Does what a window manager does with a request to configure or map a top-level window that it
// does not manage: what was asked.
void grant(Display *dpy, const XEvent &event) {
    if (event.type == ConfigureRequest) {
        const XConfigureRequestEvent &asked = event.xconfigurerequest;
        // XWindowChanges lists sibling and stack_mode last, which take the request's above and
        // detail.
        XWindowChanges changes{
            asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
            asked.above, asked.detail};
        // value_mask makes the server apply only the fields the client asked for; the rest of
        // changes is ignored.
        XConfigureWindow(dpy, asked.window, static_cast<unsigned int>(asked.value_mask), &changes);
    } else if (event.type == MapRequest) {
        XMapWindow(dpy, event.xmaprequest.window);
    }
}

// Waits up to the deadline for an event on the connection; false when none came.
bool wait_for_event(Display *dpy, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    // XPending also flushes the output and reads what has arrived; the time left is worked out
    // again on each pass, so with a deadline 300 ms away the whole wait lasts at most about 300
    // ms.
    while (!XPending(dpy)) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{ConnectionNumber(dpy), POLLIN, 0};
        // The result of poll is not needed: the loop checks XPending and the time again.
        poll(&ready, 1, static_cast<int>(left));
    }
    return true;
}

// Runs calls on a connection of its own to the display; throws XError, after closing it, when
// they met an X error.
void on_own_connection(const std::string &display_name, const std::string &doing,
                       const std::function<void(Display *)> &calls) {
    Display *dpy = open_display(display_name);
    std::string error;
    {
        XErrorTrap trap(dpy);
        calls(dpy);
        error = trap.error();
    }
    XCloseDisplay(dpy);
    // The throw comes after the close, so the connection is not kept open on an error.
    if (!error.empty())
        throw XError(doing + ": " + error);
}

// The viewable top-level windows (children of the root window) that pass the test, read on a
// connection of their own, as a desktop without a window manager shows them. Throws when the
// display cannot be opened.
std::vector<unsigned long> viewable_top_level_windows(
    const std::string &display_name,
    const std::function<bool(Display *, Window, const XWindowAttributes &)> &passes) {
    Display *dpy = open_display(display_name);
    std::vector<unsigned long> shown;
    // root is passed to XQueryTree again as its output and gets the same root back.
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            // A window can go between the list and the look at it.
            XErrorTrap trap(dpy);
            XWindowAttributes attributes;
            // Short-circuit: passes is called only for windows that are still there and viewable.
            if (XGetWindowAttributes(dpy, children[i], &attributes) &&
                attributes.map_state == IsViewable && passes(dpy, children[i], attributes))
                shown.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(dpy);
    return shown;
}

} // namespace

WindowProperties read_window_properties(const std::string &display_name, unsigned long window) {
    WindowProperties props;
    // props is filled in place by the lambda; on an X error on_own_connection throws and props is
    // not returned.
    on_own_connection(display_name, "reading the game's window",
                      [&](Display *dpy) { read_into(props, dpy, window); });
    return props;
}

FirstMapReader::FirstMapReader(const std::string &display_name) : dpy_(open_display(display_name)) {
    // Only one client can hold SubstructureRedirect on the root; XSync makes it take effect before
    // the constructor returns, so every later map request of a top-level window comes here instead
    // of reaching the server.
    XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureRedirectMask);
    XSync(dpy_, False);
}

FirstMapReader::~FirstMapReader() {
    XCloseDisplay(dpy_);
}

std::optional<MappedWindow> FirstMapReader::wait(double timeout_s) {
    using namespace std::chrono;
    // A timeout_s of 2.5 gives a deadline 2.5 s from now in the clock's own ticks.
    const auto deadline =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeout_s));
    XErrorTrap trap(dpy_);
    std::optional<MappedWindow> mapped;
    XEvent event;
    // The loop stops at the first MapRequest or at the deadline; the properties are read before
    // grant maps the window.
    while (!mapped && wait_for_event(dpy_, deadline)) {
        XNextEvent(dpy_, &event);
        if (event.type == MapRequest) {
            mapped = MappedWindow{event.xmaprequest.window, {}};
            read_into(mapped->properties, dpy_, mapped->window);
        }
        // Every event is granted, the MapRequest as well, so the window is mapped only after its
        // read, and configure requests that came before it are carried out.
        grant(dpy_, event);
    }
    // The display goes back to having no window manager: what was asked meanwhile is granted.
    XSelectInput(dpy_, DefaultRootWindow(dpy_), NoEventMask);
    // The sync makes the server apply the deselect and brings every request redirected before it
    // into the queue, so the next loop grants them all and no window is left waiting unmapped.
    XSync(dpy_, False);
    while (XPending(dpy_)) {
        XNextEvent(dpy_, &event);
        grant(dpy_, event);
    }
    // This sync sends the grants and receives any errors they caused before the trap is checked.
    XSync(dpy_, False);
    // Throws XError when the reads, the grants or the map met an X error.
    trap.check("reading a window at its first map");
    return mapped;
}

TopLevelWindowCounter::TopLevelWindowCounter(const std::string &display_name)
    : dpy_(open_display(display_name)) {
    // CreateNotify arrives for each child of the root made after the selection; XSync makes it
    // take effect before the constructor returns.
    XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
    XSync(dpy_, False);
}

TopLevelWindowCounter::~TopLevelWindowCounter() {
    XCloseDisplay(dpy_);
}

int TopLevelWindowCounter::windows_made() {
    // XSync brings into the queue the events for windows the server made before this call.
    XSync(dpy_, False);
    XEvent event;
    while (XPending(dpy_)) {
        XNextEvent(dpy_, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(dpy_))
            ++made_;
    }
    return made_;
}

namespace {

// An exact comparison; a window without a title gives false.
bool titled(Display *dpy, Window window, const std::string &title) {
    char *name = nullptr;
    if (!XFetchName(dpy, window, &name) || !name)
        return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

// Whether a window manager manages the window: it puts WM_STATE on each client window it takes.
// Called with an XErrorTrap on dpy, for a window that may go meanwhile.
bool managed_by_a_window_manager(Display *dpy, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    // Asking for no data at all still gets the property's type, which is 0 (None) when WM_STATE is
    // absent.
    const bool has_state =
        XGetWindowProperty(dpy, window, XInternAtom(dpy, "WM_STATE", False), 0, 0, False,
                           AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
        type != 0;
    if (data)
        XFree(data);
    return has_state;
}

} // namespace

std::vector<unsigned long> shown_windows_titled(const std::string &display_name,
                                                const std::string &title) {
    return viewable_top_level_windows(display_name,
                                      [&](Display *dpy, Window window, const XWindowAttributes &) {
                                          return titled(dpy, window, title);
                                      });
}

std::vector<unsigned long> children_of(Display *dpy, unsigned long window) {
    // When the window has gone, the trap takes the error and XQueryTree returns 0, so the list
    // stays empty.
    XErrorTrap trap(dpy);
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    std::vector<unsigned long> list;
    if (XQueryTree(dpy, window, &root, &parent, &children, &n) && children)
        list.assign(children, children + n);
    if (children)
        XFree(children);
    return list;
}

std::vector<unsigned long> clients_in_frame(Display *dpy, unsigned long frame) {
    std::vector<unsigned long> inside = children_of(dpy, frame);
    // Erase-remove keeps the children with WM_STATE; a child that gives an X error counts as not
    // managed.
    inside.erase(std::remove_if(inside.begin(), inside.end(),
                                [&](Window w) {
                                    XErrorTrap trap(dpy);
                                    return !managed_by_a_window_manager(dpy, w) ||
                                           !trap.error().empty();
                                }),
                 inside.end());
    return inside;
}

std::vector<unsigned long> managed_windows_titled(const std::string &display_name,
                                                  const std::string &title) {
    Display *dpy = open_display(display_name);
    std::vector<unsigned long> shown;
    // Two levels only: the root's children are taken as frames and their managed children as
    // clients.
    for (Window frame : children_of(dpy, DefaultRootWindow(dpy)))
        for (Window client : clients_in_frame(dpy, frame)) {
            // A window can go between the list and the look at it.
            XErrorTrap trap(dpy);
            XWindowAttributes attributes;
            // Each check runs under the trap, and a client whose checks met an error is left out
            // even if they passed.
            if (XGetWindowAttributes(dpy, client, &attributes) &&
                attributes.map_state == IsViewable && titled(dpy, client, title) &&
                trap.error().empty())
                shown.push_back(client);
        }
    XCloseDisplay(dpy);
    return shown;
}

void destroy_window(const std::string &display_name, unsigned long window) {
    on_own_connection(display_name, "destroying the game's window",
                      [&](Display *dpy) { XDestroyWindow(dpy, window); });
}

int viewable_windows_of_size(const std::string &display_name, int width, int height) {
    return static_cast<int>(
        viewable_top_level_windows(display_name, [&](Display *, Window,
                                                     const XWindowAttributes &attributes) {
            // Exact size only: a window of 1024 by 768 is counted for 1024, 768 and for nothing
            // else.
            return attributes.width == width && attributes.height == height;
        }).size());
}

void unmap_window(const std::string &display_name, unsigned long window) {
    on_own_connection(display_name, "unmapping the game's window",
                      [&](Display *dpy) { XUnmapWindow(dpy, window); });
}

std::string desktop_entry_value(const std::string &path, const std::string &key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    // A missing file also gives "": the first getline fails.
    return "";
}

} // namespace testsupport
