// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "spawn_program.h"

#include "c_list.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

namespace {

// The launcher every program is started through (see die_with_parent.cpp).
const char *const kDieWithParent = DIE_WITH_PARENT_PROGRAM;

// posix_spawn's file actions that give the program the command's streams and descriptors, and
// the launcher its report descriptor; freed with the object.
class FileActions {
  public:
    FileActions(const Command &command, int report_fd) {
        posix_spawn_file_actions_init(&actions_);
        set(STDIN_FILENO, command.in, O_RDONLY);
        set(STDOUT_FILENO, command.out, O_WRONLY);
        set(STDERR_FILENO, command.err, O_WRONLY);
        for (int fd : command.kept_fds)
            keep(fd);
        keep(report_fd);
    }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;

    const posix_spawn_file_actions_t *get() const { return &actions_; }

  private:
    // Makes target_fd in the child what the stream says.
    void set(int target_fd, const Stream &stream, int null_flags) {
        switch (stream.kind) {
        case Stream::Kind::inherited:
            break;
        case Stream::Kind::null:
            posix_spawn_file_actions_addopen(&actions_, target_fd, "/dev/null", null_flags, 0);
            break;
        case Stream::Kind::descriptor:
            posix_spawn_file_actions_adddup2(&actions_, stream.fd, target_fd);
            break;
        case Stream::Kind::closed:
            posix_spawn_file_actions_addclose(&actions_, target_fd);
            break;
        }
    }
    // Hands the descriptor over under its own number: dup2 onto itself clears close-on-exec.
    void keep(int fd) { posix_spawn_file_actions_adddup2(&actions_, fd, fd); }

    posix_spawn_file_actions_t actions_;
};

// The launcher's command line: die_with_parent PARENT_PID REPORT_FD file|path PROGRAM [ARG...]
std::vector<std::string> launcher_args(const Command &command, int report_fd) {
    std::vector<std::string> args = {kDieWithParent, std::to_string(getpid()),
                                     std::to_string(report_fd),
                                     command.search_path ? "path" : "file"};
    args.insert(args.end(), command.argv.begin(), command.argv.end());
    return args;
}

// The error number the launcher wrote when it could not run the program, or 0 once it ran it
// (the launcher's copy of the pipe closes on the program's start).
int launch_error(const Pipe &report) {
    int error = 0;
    ssize_t n;
    do
        n = read(report.read_end(), &error, sizeof error);
    while (n < 0 && errno == EINTR);
    return n == sizeof error ? error : 0;
}

// posix_spawn's attributes that start the program with every signal at its default action and
// none blocked, whatever the test program's own are: a test run started in a shell's background
// (which ignores SIGINT and SIGQUIT) tests the games as a player starts them.
class DefaultSignals {
  public:
    DefaultSignals() {
        posix_spawnattr_init(&attributes_);
        sigset_t all, none;
        sigfillset(&all);
        sigdelset(&all, SIGKILL); // their actions cannot be set
        sigdelset(&all, SIGSTOP);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~DefaultSignals() { posix_spawnattr_destroy(&attributes_); }
    DefaultSignals(const DefaultSignals &) = delete;
    DefaultSignals &operator=(const DefaultSignals &) = delete;
    const posix_spawnattr_t *get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

} // namespace

pid_t spawn(const Command &command) {
    if (command.argv.empty())
        throw std::runtime_error("cannot start a program without a name");
    const std::string &program = command.argv[0];
    Pipe report;
    std::vector<std::string> args = launcher_args(command, report.write_end());
    std::vector<std::string> env = command.env.value_or(std::vector<std::string>{});
    std::vector<char *> argv = testsupport::c_list(args), envp = testsupport::c_list(env);
    const FileActions actions(command, report.write_end());
    const DefaultSignals signals;
    pid_t pid = -1;
    const int failure = posix_spawn(&pid, kDieWithParent, actions.get(), signals.get(), argv.data(),
                                    command.env ? envp.data() : environ);
    if (failure != 0)
        throw std::runtime_error("cannot start " + program + ": cannot run " + kDieWithParent +
                                 ": " + std::strerror(failure));
    report.close_write_end();
    if (const int error = launch_error(report)) {
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    return pid;
}

Pipe::Pipe() {
    if (pipe2(fds_, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
}

Pipe::~Pipe() {
    close_write_end();
    if (fds_[0] >= 0)
        close(fds_[0]);
}

void Pipe::close_write_end() {
    if (fds_[1] >= 0)
        close(fds_[1]);
    fds_[1] = -1;
}

std::vector<std::string> environment_with_display(const std::string &display_name) {
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("DISPLAY=", 0) != 0)
            env.emplace_back(*entry);
    if (!display_name.empty())
        env.push_back("DISPLAY=" + display_name);
    return env;
}

void set_variables(std::vector<std::string> &environment,
                   const std::vector<std::string> &variables) {
    for (const std::string &variable : variables) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        environment.erase(
            std::remove_if(environment.begin(), environment.end(),
                           [&](const std::string &e) { return e.rfind(name, 0) == 0; }),
            environment.end());
        environment.push_back(variable);
    }
}

} // namespace testsupport
