// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Keeps one Wine prefix for a test program (see wine_prefix.h): a fresh prefix with its
// wineserver, in a folder of its own that also holds the temporary folder of every Wine process
// of the prefix (where the wineserver keeps its socket). It ends every Windows program of the
// prefix and the wineserver, and removes that folder, once the test program has gone, however it
// went: its standard input is a pipe that only the test program writes to, and that pipe's end
// is the sign.
//
// Usage: wine_prefix_keeper DISPLAY
//   Makes the prefix with the wineserver and Wine's desktop on DISPLAY, and writes one line on
//   stdout: "up FOLDER WINESERVER_PID" once the prefix (FOLDER/prefix, with FOLDER/tmp for
//   TMPDIR) is ready, or "failed REASON" when it cannot be made. Every process of the prefix
//   that the keeper starts stays below it: it is their subreaper, so that one whose parent has
//   gone is still found and ended.
#include "c_list.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const int kCannotRun = 127;
const int kPollEvery_ms = 100;
// wineboot makes a prefix in about 15 s on an idle machine; a loaded one is much slower.
const int kPrefixDeadline_ms = 240000;
// wineserver -k ends the prefix's programs and the server at once; this is the margin.
const int kServerEndDeadline_ms = 30000;
const mode_t kPrivateFolderMode = 0700; // Wine wants its prefix to be the user's alone
const int kMaxDepthOfFileTree = 16;     // open descriptors while removing the prefix
// The keeper ignores what a terminal or a shell sends the test program's whole group: it ends
// the prefix when the test program has gone, not before. The prefix's programs get them at their
// defaults.
const int kSignalsLeftToTheTestProgram[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};

void say(const std::string &line) {
    const std::string text = line + "\n";
    ssize_t unused = write(STDOUT_FILENO, text.data(), text.size());
    (void)unused;
}

std::string temporary_folder() {
    const char *tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// The prefix's environment: this one's with the prefix, its temporary folder, the display,
// Wine quiet, and without the .NET and HTML runtimes, whose installers would otherwise ask on
// the display. The test program's Windows programs get the same (see WinePrefix::environment).
std::vector<std::string> wine_environment(const std::string &folder, const std::string &display) {
    const std::string variables[] = {"WINEPREFIX=" + folder + "/prefix",
                                     "TMPDIR=" + folder + "/tmp", "DISPLAY=" + display,
                                     "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry) {
        const std::string e = *entry;
        bool replaced = false;
        for (const std::string &v : variables)
            replaced = replaced || e.rfind(v.substr(0, v.find('=') + 1), 0) == 0;
        if (!replaced)
            env.push_back(e);
    }
    env.insert(env.end(), std::begin(variables), std::end(variables));
    return env;
}

// Starts the command with the environment, its output thrown away, in a process group of its own
// so that a terminal's Ctrl+C reaches the test program alone; -1 when it cannot fork.
pid_t start(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    std::vector<std::string> a = args, e = env;
    std::vector<char *> argv = testsupport::c_list(a), envp = testsupport::c_list(e);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);
    for (int sig : kSignalsLeftToTheTestProgram)
        signal(sig, SIG_DFL);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(kCannotRun);
}

// The exit status of each child reaped so far (-1 for one that was killed).
std::map<pid_t, int> ended;

void reap_what_ended() {
    int status = 0;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        ended[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the child to end within the deadline; its exit status, or -1 when it was killed or
// the deadline passed.
int wait_for(pid_t child, int deadline_ms) {
    for (int waited = 0; waited < deadline_ms; waited += kPollEvery_ms) {
        reap_what_ended();
        if (const auto it = ended.find(child); it != ended.end())
            return it->second;
        usleep(kPollEvery_ms * 1000);
    }
    return -1;
}

pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Every process below this one, by the parents /proc shows.
std::vector<pid_t> descendants() {
    std::vector<std::pair<pid_t, pid_t>> all; // pid, parent
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            char *end;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (*end == '\0' && pid > 0)
                all.emplace_back(static_cast<pid_t>(pid), parent_of(static_cast<pid_t>(pid)));
        }
        closedir(proc);
    }
    std::set<pid_t> below = {getpid()};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, parent] : all)
            if (below.count(parent) && below.insert(pid).second)
                grew = true;
    }
    below.erase(getpid());
    return {below.begin(), below.end()};
}

// Kills whatever is still below this one, and waits until none is left.
void end_what_is_left() {
    for (std::vector<pid_t> left; !(left = descendants()).empty();) {
        for (pid_t pid : left)
            kill(pid, SIGKILL);
        waitpid(-1, nullptr, 0);
        reap_what_ended();
    }
}

// What cannot be removed is left, and the rest goes.
int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    remove(path);
    return 0;
}

void remove_tree(const std::string &path) {
    nftw(path.c_str(), remove_entry, kMaxDepthOfFileTree, FTW_DEPTH | FTW_PHYS);
}

// Waits until the test program has gone: its end of the pipe on stdin closes.
void wait_for_test_program() {
    for (;;) {
        pollfd fds = {STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&fds, 1, kPollEvery_ms);
        reap_what_ended();
        if (ready > 0) {
            char buf[256];
            if (read(STDIN_FILENO, buf, sizeof buf) <= 0)
                return;
        } else if (ready < 0 && errno != EINTR) {
            return;
        }
    }
}

// The wineserver of the prefix in the foreground, as this one's child, kept while the prefix
// lives, and the prefix made by wineboot. "" when it is ready, the reason otherwise.
std::string make_prefix(const std::vector<std::string> &env, pid_t &server) {
    server = start({"wineserver", "--foreground", "--persistent"}, env);
    if (server < 0)
        return "cannot start wineserver";
    const pid_t boot = start({"wineboot", "--init"}, env);
    if (boot < 0)
        return "cannot start wineboot";
    if (wait_for(boot, kPrefixDeadline_ms) != 0)
        return "wineboot --init did not make the prefix";
    // Wine's Direct3D runs its drawing commands on a thread of their own by default; a program
    // that locks a DirectDraw surface from one thread while another draws (the games' main loop
    // and the library's pointer) can then wait on that thread for ever. Without it, each command
    // runs on the thread that gives it, as on Windows.
    const pid_t setting = start({"wine", "reg", "add", "HKCU\\Software\\Wine\\Direct3D", "/v",
                                 "csmt", "/t", "REG_DWORD", "/d", "0", "/f"},
                                env);
    if (setting < 0 || wait_for(setting, kPrefixDeadline_ms) != 0)
        return "cannot turn off Direct3D's command thread in the prefix";
    if (kill(server, 0) != 0)
        return "the wineserver ended";
    return "";
}

int keep(const std::string &display) {
    // The launcher asked for this program to be killed with the test program; it must outlive
    // it instead, for as long as it takes to end the prefix. The pipe on stdin tells it when.
    prctl(PR_SET_PDEATHSIG, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (int sig : kSignalsLeftToTheTestProgram)
        signal(sig, SIG_IGN);

    std::string folder = temporary_folder() + "/wine-prefix-XXXXXX";
    if (!mkdtemp(folder.data()) || mkdir((folder + "/prefix").c_str(), kPrivateFolderMode) != 0 ||
        mkdir((folder + "/tmp").c_str(), kPrivateFolderMode) != 0) {
        say("failed cannot make a folder in " + temporary_folder() + ": " + std::strerror(errno));
        remove_tree(folder);
        return 1;
    }
    const std::vector<std::string> env = wine_environment(folder, display);
    pid_t server = -1;
    const std::string problem = make_prefix(env, server);
    if (problem.empty()) {
        say("up " + folder + " " + std::to_string(server));
        wait_for_test_program();
    } else {
        say("failed " + problem + " (are the wine and wine64 packages installed?)");
    }
    const pid_t stop = start({"wineserver", "--kill"}, env);
    if (stop > 0)
        wait_for(stop, kServerEndDeadline_ms);
    if (server > 0)
        wait_for(server, kServerEndDeadline_ms);
    end_what_is_left();
    remove_tree(folder);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2)
        return keep(argv[1]);
    std::fprintf(stderr, "usage: %s DISPLAY\n", argv[0]);
    return 2;
}
