// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The harness's one way of starting programs: a program that cannot be started is named in the
// error, with the reason; the launcher runs a program only for the test program that started it;
// and a test program that is killed leaves neither its virtual display nor its game running, nor
// its frame memory, nor anything of its GNOME session.
#include "gnome_session.h"
#include "shared_memory.h"
#include "spawn_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using testsupport::Command;
using testsupport::Pipe;
using testsupport::Segment;
using testsupport::segments_made_by;
using testsupport::spawn;
using testsupport::Stream;

// How soon what a killed test program started must be gone.
const std::chrono::seconds kGoneDeadline{2};
// A GNOME session is ended by its keeper, which kills its processes one round after another and
// then removes its files; a busy machine makes that slower.
const std::chrono::seconds kSessionGoneDeadline{20};
const char *const kSocketFolder = "/tmp/.X11-unix";
const std::chrono::milliseconds kPollEvery{20};
// How soon a killed test program's frame memory must be gone: its display must go first.
const std::chrono::seconds kSegmentGoneDeadline{10};
// The fields of /proc/PID/stat between the parent's pid and the start time.
const int kStatFieldsBeforeStart = 17;

// A process as /proc shows it. Its pid and start time name it even once the pid is given again.
struct Process {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
    unsigned long long start_ticks = 0;
    std::string name;
};

std::optional<Process> read_process(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // pid (name) state ppid ...: the name may hold spaces and brackets, so read around them.
    const auto open = line.find('('), close = line.rfind(')');
    Process p;
    p.pid = pid;
    p.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    rest >> p.state >> p.parent;
    std::string skipped;
    for (int i = 0; i < kStatFieldsBeforeStart; ++i)
        rest >> skipped;
    rest >> p.start_ticks;
    return p;
}

std::vector<Process> children_of(pid_t parent) {
    std::vector<Process> found;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto process = read_process(std::stoi(name));
        if (process && process->parent == parent)
            found.push_back(*process);
    }
    return found;
}

// Still the same process, and not yet dead (a zombie has ended; only its reaping is left).
bool still_running(const Process &p) {
    const auto now = read_process(p.pid);
    return now && now->start_ticks == p.start_ticks && now->state != 'Z' && now->state != 'X';
}

// Those of the processes still running once the deadline has passed, or none as soon as all
// have gone.
std::vector<Process> left_after(const std::vector<Process> &processes,
                                std::chrono::steady_clock::duration deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::vector<Process> left = processes;
    for (;;) {
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [](const Process &p) { return !still_running(p); }),
                   left.end());
        if (left.empty() || std::chrono::steady_clock::now() >= end)
            return left;
        std::this_thread::sleep_for(kPollEvery);
    }
}

// Every process below the given one, found by their parents.
std::vector<Process> descendants_of(pid_t ancestor) {
    std::vector<Process> found = children_of(ancestor);
    for (size_t i = 0; i < found.size(); ++i) {
        const std::vector<Process> below = children_of(found[i].pid);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

std::vector<std::string> names(const std::vector<Process> &processes) {
    std::vector<std::string> list;
    for (const Process &p : processes)
        list.push_back(p.name);
    std::sort(list.begin(), list.end());
    return list;
}

// What comes through fd up to the first newline, or up to its end.
std::string read_line(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

std::string read_all(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    return text;
}

// Kills the stand-in for a test program with SIGKILL, and gives what it started that still runs
// once the deadline has passed; those are then killed too, so that a failure leaves nothing
// behind either.
std::vector<Process> kill_and_find_left(pid_t program, const std::vector<Process> &started,
                                        std::chrono::steady_clock::duration deadline) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    const std::vector<Process> left = left_after(started, deadline);
    for (const Process &p : left)
        kill(p.pid, SIGKILL);
    return left;
}

// Starts a stand-in for a test program, with these arguments and its standard output on up,
// where it says how far it got.
pid_t start_stand_in(Pipe &up, std::vector<std::string> argv) {
    Command command;
    command.argv = std::move(argv);
    command.env = testsupport::environment_with_display("");
    command.out = Stream::descriptor(up.write_end());
    const pid_t program = spawn(command);
    up.close_write_end();
    return program;
}

// A program that cannot be started throws, naming it and the reason, and leaves no process
// behind, not even one to reap.
TEST(Spawn, ProgramThatCannotStartIsNamedWithTheReason) {
    const struct {
        std::string program;
        bool search_path;
        std::string reason;
    } cases[] = {
        {"/nonexistent/program", false, "No such file or directory"},
        {"no-such-program-on-the-path", true, "No such file or directory"},
        {"/dev/null", false, "Permission denied"},
    };
    const std::vector<std::string> before = names(children_of(getpid()));
    for (const auto &c : cases) {
        Command command;
        command.argv = {c.program};
        command.search_path = c.search_path;
        try {
            const pid_t pid = spawn(command);
            ADD_FAILURE() << c.program << " started";
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(std::string(error.what()), "cannot start " + c.program + ": " + c.reason);
        }
    }
    EXPECT_EQ(names(children_of(getpid())), before) << "a process is left running or unreaped";
}

// A test run started in a shell's background ignores SIGINT and SIGQUIT, and a test may block
// signals: the programs it starts get neither, so that they meet signals as a player's would.
TEST(Spawn, ProgramStartsWithEverySignalAtItsDefault) {
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    struct sigaction ignore {
    }, was_int{}, was_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &was_int);
    sigaction(SIGQUIT, &ignore, &was_quit);
    Pipe out;
    Command command;
    command.argv = {"grep", "-E", "^Sig(Ign|Blk):", "/proc/self/status"};
    command.search_path = true;
    command.out = Stream::descriptor(out.write_end());
    const pid_t pid = spawn(command);
    sigaction(SIGINT, &was_int, nullptr);
    sigaction(SIGQUIT, &was_quit, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    out.close_write_end();
    // The masks of the ordinary signals, 1 to 31; the C library keeps some above them for itself.
    std::istringstream masks(read_all(out.read_end()));
    for (std::string name, mask; masks >> name >> mask;)
        EXPECT_EQ(std::stoull(mask, nullptr, 16) & 0x7fffffffULL, 0u) << name << " " << mask;
    waitpid(pid, nullptr, 0);
}

// The launcher ties itself to its parent, and runs the program only if that parent is still the
// test program that started it: one that has ended just before leaves an orphan, which no one
// would ever kill. Here the launcher is started as a program of its own, and is told this test
// program, or another one, is its parent.
TEST(DieWithParent, RunsTheProgramOnlyWhileItsParentIsTheOneItWasGiven) {
    const struct {
        const char *parent;
        pid_t pid;
        std::string output;
    } cases[] = {
        {"this test program", getpid(), "ran\n"},
        {"this test program's parent", getppid(), ""},
    };
    for (const auto &c : cases) {
        Pipe out, report;
        Command command;
        command.argv = {DIE_WITH_PARENT_PROGRAM,
                        std::to_string(c.pid),
                        std::to_string(report.write_end()),
                        "path",
                        "sh",
                        "-c",
                        "echo ran"};
        command.out = Stream::descriptor(out.write_end());
        command.kept_fds = {report.write_end()};
        const pid_t launcher = spawn(command);
        out.close_write_end();
        EXPECT_EQ(read_all(out.read_end()), c.output) << "told " << c.parent;
        waitpid(launcher, nullptr, 0);
    }
}

// SIGKILL gives a test program no chance to clean up: the kernel alone ends what it started.
// The stand-in starts a display and a game, as a game's test program does, and is killed once
// both run; what it started is found by its parent's pid before, and followed by pid after.
TEST(KilledTestProgram, LeavesNeitherItsDisplayNorItsGameRunning) {
    Pipe up;
    const pid_t program = start_stand_in(up, {DISPLAY_AND_GAME_PROGRAM});
    const std::string said = read_line(up.read_end());
    const std::vector<Process> started = children_of(program);
    const std::vector<Process> left = kill_and_find_left(program, started, kGoneDeadline);
    ASSERT_EQ(said, "up") << "the display and the game did not both come up";
    EXPECT_EQ(names(started), (std::vector<std::string>{"Xvfb", "lander"}));
    EXPECT_EQ(names(left), std::vector<std::string>{})
        << "still running " << kGoneDeadline.count() << " s after the test program was killed";
}

// The X displays' lock files that name one of the processes, and their sockets.
std::vector<std::string> display_files_of(const std::vector<Process> &processes) {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator("/tmp")) {
        int number = -1;
        char rest = 0;
        const std::string name = entry.path().filename().string();
        if (std::sscanf(name.c_str(), ".X%d-lock%c", &number, &rest) != 1)
            continue;
        std::ifstream lock(entry.path());
        pid_t pid = 0;
        if (lock >> pid && std::any_of(processes.begin(), processes.end(),
                                       [pid](const Process &p) { return p.pid == pid; })) {
            found.push_back(entry.path().string());
            found.push_back(std::string(kSocketFolder) + "/X" + std::to_string(number));
        }
    }
    return found;
}

// The same for a GNOME session: mutter, its bus and its Xwayland go, and so do the display's
// socket and lock files and the session's runtime folder, which the killed program had no
// chance to remove.
TEST(KilledTestProgram, LeavesNothingOfItsGnomeSession) {
    Pipe up;
    const pid_t program = start_stand_in(up, {DISPLAY_AND_GAME_PROGRAM, "gnome"});
    std::istringstream said(read_line(up.read_end()));
    std::string word, display_name, runtime_dir;
    said >> word >> display_name >> runtime_dir;
    const std::vector<Process> started = descendants_of(program);
    const std::vector<Process> left = kill_and_find_left(program, started, kSessionGoneDeadline);
    ASSERT_EQ(word, "up") << "the session and the game did not both come up";
    for (const char *name : {"lander", "mutter", "Xwayland", "dbus-daemon"})
        EXPECT_TRUE(std::any_of(started.begin(), started.end(),
                                [name](const Process &p) { return p.name == name; }))
            << name << " was not seen: " << testing::PrintToString(names(started));
    EXPECT_EQ(names(left), std::vector<std::string>{})
        << "still running " << kSessionGoneDeadline.count()
        << " s after the test program was killed";
    EXPECT_EQ(display_files_of(started), std::vector<std::string>{});
    const std::string socket = std::string(kSocketFolder) + "/X" + display_name.substr(1);
    const std::string lock = "/tmp/.X" + display_name.substr(1) + "-lock";
    EXPECT_FALSE(std::filesystem::exists(socket) && !std::filesystem::exists(lock))
        << socket << " is left without a server";
    EXPECT_FALSE(runtime_dir.empty() || std::filesystem::exists(runtime_dir))
        << "the runtime folder " << runtime_dir << " is left";
}

// A compositor that dies leaves the rest of its session without a parent: the session's end
// still finds and ends every process of it.
TEST(GnomeSession, EndsAllOfItselfAfterItsCompositorDied) {
    std::vector<Process> started;
    {
        testsupport::GnomeSession session;
        started = descendants_of(getpid());
        session.kill_compositor();
    }
    const std::vector<Process> left = left_after(started, kGoneDeadline);
    for (const Process &p : left)
        kill(p.pid, SIGKILL);
    EXPECT_EQ(names(left), std::vector<std::string>{});
}

// Reads fd line by line until a line is wanted; false when fd ends first.
bool wait_for_line(int fd, const std::string &wanted) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == wanted)
            return true;
        line.clear();
    }
    return false;
}

// Those of the segments that process pid made since the given time still there once the
// deadline has passed, or none as soon as all have gone.
std::vector<Segment> segments_left_after(pid_t pid, std::time_t since,
                                         std::chrono::steady_clock::duration deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const std::vector<Segment> left = segments_made_by(pid, since);
        if (left.empty() || std::chrono::steady_clock::now() >= end)
            return left;
        std::this_thread::sleep_for(kPollEvery);
    }
}

// The tick-level tests' graphics mode makes its frame memory private and marks it for removal,
// as a game does: a test program killed with SIGKILL leaves no segment behind once its display,
// which holds the segment too, has gone with it.
TEST(KilledTestProgram, LeavesNoFrameMemory) {
    const std::time_t since = std::time(nullptr);
    Pipe up;
    const pid_t program = start_stand_in(up, {GRAPHICS_MODE_AND_WAIT_PROGRAM});
    const bool set = wait_for_line(up.read_end(), "up");
    const std::vector<Segment> made = segments_made_by(program, since);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);

    const std::vector<Segment> left = segments_left_after(program, since, kSegmentGoneDeadline);
    for (const Segment &segment : left)
        shmctl(segment.id, IPC_RMID, nullptr); // so that a failure leaves nothing behind either
    ASSERT_TRUE(set) << "the graphics mode was not set";
    ASSERT_FALSE(made.empty()) << "the frame goes to the display through no shared memory";
    for (const Segment &segment : made)
        EXPECT_TRUE(testsupport::private_and_marked(segment))
            << "open to others, or not marked for removal: " << testing::PrintToString(segment);
    EXPECT_EQ(left.size(), 0u) << "segments left " << kSegmentGoneDeadline.count()
                               << " s after the test program was killed";
}

} // namespace
