// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Keeps one headless GNOME session for a test program (see gnome_session.h): GNOME's compositor,
// mutter, as a Wayland compositor with its Xwayland, on a bus of its own. It ends the whole
// session, and removes what the session leaves in the file system, once the test program has
// gone, however it went: its standard input is a pipe that only the test program writes to, and
// that pipe's end is the sign.
//
// Usage: gnome_session_keeper WIDTHxHEIGHT
//   Starts the session and writes one line on stdout: "up DISPLAY COMPOSITOR_PID RUNTIME_DIR"
//   once the session's X display answers, or "failed REASON" when the session cannot start.
//   Every process of the session stays below the keeper: it is their subreaper, so that one
//   whose parent has died (Xwayland after mutter) is still found and ended.
// gnome_session_keeper --report
//   The command mutter runs in its session: it waits until the X display in DISPLAY answers,
//   lets the user's programs in, writes "DISPLAY MUTTER_PID" on stdout and then waits to be ended.
//   mutter ends its session when its command ends, so this one never ends by itself.
#include "keeper_processes.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace testsupport::keeper;

const char *const kSocketFolder = "/tmp/.X11-unix";
const mode_t kSocketFolderMode = 01777; // world-writable with the sticky bit, as Debian makes it
const int kCannotRun = 127;
const int kReportWaitsForDisplay_ms = 100; // between tries to open the session's X display
const int kStartDeadline_ms = 120000;      // mutter's start on a loaded machine, with margin

// ---- The command run in the session ----------------------------------------------------------

int report() {
    const char *display_name = std::getenv("DISPLAY");
    if (!display_name || !*display_name)
        return kCannotRun;
    // The display may start on the first client's call: this open waits for it.
    Display *display = nullptr;
    while (!(display = XOpenDisplay(display_name)))
        usleep(kReportWaitsForDisplay_ms * 1000);
    // Only this command has the session's key to the display. As a GNOME session does, the
    // display lets in every program of the user who runs the session.
    const passwd *user = getpwuid(getuid());
    if (!user)
        return kCannotRun;
    std::string type = "localuser", name = user->pw_name;
    XServerInterpretedAddress address = {static_cast<int>(type.size()),
                                         static_cast<int>(name.size()), type.data(), name.data()};
    XHostAddress host = {FamilyServerInterpreted, sizeof address,
                         reinterpret_cast<char *>(&address)};
    XAddHost(display, &host);
    XCloseDisplay(display);
    std::printf("%s %d\n", display_name, static_cast<int>(getppid()));
    std::fclose(stdout);
    for (;;)
        pause();
}

// ---- The keeper ------------------------------------------------------------------------------

// mutter wants the X sockets' folder as Debian makes it. It is the whole system's: it is made
// when missing and its mode is put right when wrong, but never removed. "" when it is fine.
std::string make_socket_folder_fit() {
    struct stat st;
    if (lstat(kSocketFolder, &st) != 0) {
        if (mkdir(kSocketFolder, kSocketFolderMode) != 0 && errno != EEXIST)
            return std::string("cannot make ") + kSocketFolder + ": " + std::strerror(errno);
        if (lstat(kSocketFolder, &st) != 0)
            return std::string("cannot look at ") + kSocketFolder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return std::string(kSocketFolder) + " is no folder";
    if ((st.st_mode & 07777) != kSocketFolderMode && chmod(kSocketFolder, kSocketFolderMode) != 0)
        return std::string("cannot make ") + kSocketFolder +
               " world-writable with the sticky bit: " + std::strerror(errno);
    return "";
}

// The session's environment: this one's without a display of another session, with the runtime
// folder, and with settings kept in memory instead of the user's own.
std::vector<std::string> session_environment(const std::string &runtime_dir) {
    return environment_with({"XDG_RUNTIME_DIR=" + runtime_dir, "GSETTINGS_BACKEND=memory"},
                            {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
}

// Starts dbus-run-session -- mutter ... -- this program --report, with the report to report_fd.
pid_t start_session(const std::string &size, const std::string &runtime_dir, int report_fd) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = '\0';
    return start({"dbus-run-session", "--", "mutter", "--wayland", "--headless",
                  "--virtual-monitor", size, "--", self, "--report"},
                 session_environment(runtime_dir), report_fd);
}

// Whether the program is found on the PATH, as execvp looks.
bool on_path(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Removes the X displays' lock files and sockets that name a process of the session: a killed
// mutter leaves them behind.
void remove_display_files(const std::set<pid_t> &session) {
    DIR *tmp = opendir("/tmp");
    if (!tmp)
        return;
    while (dirent *entry = readdir(tmp)) {
        const std::string name = entry->d_name;
        int number = -1;
        char rest = 0;
        if (std::sscanf(name.c_str(), ".X%d-lock%c", &number, &rest) != 1 || number < 0)
            continue;
        const std::string lock = "/tmp/" + name;
        std::ifstream in(lock);
        long pid = 0;
        if (in >> pid && session.count(static_cast<pid_t>(pid))) {
            unlink((std::string(kSocketFolder) + "/X" + std::to_string(number)).c_str());
            unlink(lock.c_str());
        }
    }
    closedir(tmp);
}

// Reads what comes before the first newline on fd, within the deadline, while the test program
// is there; "" when the fd ends first or the test program goes.
std::string read_report(int fd) {
    std::string line;
    for (int waited = 0; waited < kStartDeadline_ms; waited += kPollEvery_ms) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, kPollEvery_ms) < 0 && errno != EINTR)
            return "";
        reap_what_ended();
        if (fds[1].revents)
            return ""; // the test program has gone, or wrote what it should not
        if (!fds[0].revents)
            continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            return "";
        if (c == '\n')
            return line;
        line += c;
    }
    return "";
}

int keep(const std::string &size) {
    outlive_test_program();

    if (const std::string problem = make_socket_folder_fit(); !problem.empty()) {
        say("failed " + problem);
        return 1;
    }
    for (const char *program : {"dbus-run-session", "mutter", "Xwayland"})
        if (!on_path(program)) {
            say(std::string("failed ") + program +
                " is not installed (the mutter, xwayland and dbus packages make the session)");
            return 1;
        }
    std::string runtime_dir = temporary_folder() + "/gnome-session-XXXXXX";
    if (!mkdtemp(runtime_dir.data())) { // made for this user alone, as XDG_RUNTIME_DIR must be
        say("failed cannot make a runtime folder in " + temporary_folder() + ": " +
            std::strerror(errno));
        return 1;
    }

    int report_pipe[2];
    if (pipe2(report_pipe, O_CLOEXEC) != 0) {
        say(std::string("failed cannot make a pipe: ") + std::strerror(errno));
        remove_tree(runtime_dir);
        return 1;
    }
    const pid_t session = start_session(size, runtime_dir, report_pipe[1]);
    close(report_pipe[1]);
    const std::string line = session > 0 ? read_report(report_pipe[0]) : "";
    close(report_pipe[0]);

    std::istringstream words(line);
    std::string display_name;
    pid_t compositor = 0;
    std::set<pid_t> seen;
    if (words >> display_name >> compositor) {
        seen.insert(compositor);
        say("up " + display_name + " " + std::to_string(compositor) + " " + runtime_dir);
        wait_for_test_program();
    } else {
        say("failed mutter's session did not start");
    }
    const std::set<pid_t> killed = end_descendants();
    seen.insert(killed.begin(), killed.end());
    remove_display_files(seen);
    remove_tree(runtime_dir);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--report") == 0)
        return report();
    if (argc == 2)
        return keep(argv[1]);
    std::fprintf(stderr, "usage: %s WIDTHxHEIGHT | --report\n", argv[0]);
    return 2;
}
