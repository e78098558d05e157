// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "keeper_processes.h"

#include "c_list.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace testsupport::keeper {

namespace {

const int kCannotRun = 127;
const int kMaxDepthOfFileTree = 16; // open descriptors while removing a folder
// The keeper ends what it keeps when the test program has gone, not before: it ignores these.
// What it starts gets them at their defaults.
const int kSignalsLeftToTheTestProgram[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};

// The exit status of each child reaped so far (-1 for one that was killed).
std::map<pid_t, int> ended;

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

// What cannot be removed is left, and the rest goes.
int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    remove(path);
    return 0;
}

// Whether the variable "NAME=value" is one of those named.
bool named(const std::string &variable, const std::vector<std::string> &names) {
    for (const std::string &name : names)
        if (variable.rfind(name + "=", 0) == 0)
            return true;
    return false;
}

} // namespace

void outlive_test_program() {
    // The launcher asked for this program to be killed with the test program; it must outlive
    // it instead, for as long as it takes to end what it keeps. The pipe on stdin tells it when.
    prctl(PR_SET_PDEATHSIG, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (int sig : kSignalsLeftToTheTestProgram)
        signal(sig, SIG_IGN);
}

void say(const std::string &line) {
    const std::string text = line + "\n";
    ssize_t unused = write(STDOUT_FILENO, text.data(), text.size());
    (void)unused;
}

std::string temporary_folder() {
    const char *tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

std::vector<std::string> environment_with(const std::vector<std::string> &settings,
                                          const std::vector<std::string> &left_out) {
    std::vector<std::string> replaced = left_out;
    for (const std::string &s : settings)
        replaced.push_back(s.substr(0, s.find('=')));
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry)
        if (!named(*entry, replaced))
            env.push_back(*entry);
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

pid_t start(const std::vector<std::string> &args, const std::vector<std::string> &env,
            int output_fd) {
    std::vector<std::string> a = args, e = env;
    std::vector<char *> argv = c_list(a), envp = c_list(e);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);
    for (int sig : kSignalsLeftToTheTestProgram)
        signal(sig, SIG_DFL);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(output_fd == kOutputThrownAway ? null_fd : output_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(kCannotRun);
}

void reap_what_ended() {
    int status = 0;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        ended[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int wait_for(pid_t child, int deadline_ms) {
    for (int waited = 0; waited < deadline_ms; waited += kPollEvery_ms) {
        reap_what_ended();
        if (const auto it = ended.find(child); it != ended.end())
            return it->second;
        usleep(kPollEvery_ms * 1000);
    }
    return -1;
}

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

std::set<pid_t> end_descendants() {
    std::set<pid_t> killed;
    for (std::vector<pid_t> left; !(left = descendants()).empty();) {
        for (pid_t pid : left) {
            killed.insert(pid);
            kill(pid, SIGKILL);
        }
        // Waits for one to end, then looks again: one may have started another meanwhile, and
        // the children of one that ended have come to this one, their subreaper.
        waitpid(-1, nullptr, 0);
        reap_what_ended();
    }
    return killed;
}

void remove_tree(const std::string &path) {
    nftw(path.c_str(), remove_entry, kMaxDepthOfFileTree, FTW_DEPTH | FTW_PHYS);
}

} // namespace testsupport::keeper
