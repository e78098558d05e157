// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Each real game program as a desktop session and a terminal meet it: the options it answers
// without a window and the command lines it refuses, how it ends on a termination signal (sent to
// the process, to each of its threads, or two at once) or when its display or window goes away,
// what its window tells a desktop about it (its owner from its first map on), and a quiet stderr in
// a normal game. Also the harness itself where these tests lean on it: a window that goes under it,
// a start that fails, the program's environment.
#include "desktop.h"
#include "game_process.h"
#include "running_game.h"
#include "shared/compose_line.h"
#include "spawn_program.h"
#include "steps.h"
#include "virtual_display.h"
#include "window_properties.h"

#include "keys.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;
using testsupport::VirtualDisplay;

using namespace desktop_tests;

namespace {

const int kTriesPerSignal = 3; // the ways out used to be races: each is tried again
const int kIconSize_px = 48;   // the largest window icon, listed first

// ---- Options, answered without a display, and the command line as GNU programs read it -----

struct Output {
    int status = -1;
    std::string out, err;
};

// Reads each descriptor into its text until its writer closes it; false when the deadline comes
// first.
bool read_until_closed(std::vector<std::pair<int, std::string *>> sources, double deadline_s) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(deadline_s);
    std::vector<pollfd> fds;
    for (const auto &source : sources)
        fds.push_back({source.first, POLLIN, 0});
    for (std::size_t open = fds.size(); open > 0;) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        if (poll(fds.data(), fds.size(), static_cast<int>(left)) <= 0)
            continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sources[i].second->append(buf, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1; // poll passes over it from now on
                --open;
            }
        }
    }
    return true;
}

// Runs the program to its end, killing it when it runs on past the exit deadline (a game that
// started instead of answering): without DISPLAY, with DISPLAY set but empty, or on the display
// named. stdout is closed first when asked.
Output run_to_end(const Game &game, const std::vector<std::string> &args, bool close_stdout = false,
                  const char *display = nullptr) {
    testsupport::Pipe out, err;
    testsupport::Command command;
    command.argv = {game.program};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    // An empty DISPLAY is kept as set-but-empty, which a game must treat as unset.
    command.env = testsupport::environment_with_display("");
    if (display)
        command.env->push_back(std::string("DISPLAY=") + display);
    // With POSIXLY_CORRECT set, getopt_long stops at the first argument that is no option: the
    // games are checked as they read a command line by default.
    command.env->erase(std::remove_if(command.env->begin(), command.env->end(),
                                      [](const std::string &variable) {
                                          return variable.rfind("POSIXLY_CORRECT=", 0) == 0;
                                      }),
                       command.env->end());
    command.out = close_stdout ? testsupport::Stream::closed()
                               : testsupport::Stream::descriptor(out.write_end());
    command.err = testsupport::Stream::descriptor(err.write_end());
    const pid_t pid = testsupport::spawn(command);
    out.close_write_end();
    err.close_write_end();
    Output run;
    if (!read_until_closed({{out.read_end(), &run.out}, {err.read_end(), &run.err}},
                           kExitDeadline_s))
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

class Options : public testing::TestWithParam<Game> {};

TEST_P(Options, HelpTellsTheControlsAndTheOptions) {
    const Game game = GetParam();
    const Output run = run_to_end(game, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Usage: " + std::string(game.name) + " ", 0), 0u) << run.out;
    for (const char *word : {"--help", "--version", "Escape"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word << " missing from:\n" << run.out;
}

TEST_P(Options, VersionIsTheProjects) {
    const Game game = GetParam();
    const Output run = run_to_end(game, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::string(game.name) + " (arcade-trio) " + PROJECT_VERSION + "\n");
}

TEST_P(Options, AnswerThatCannotBeWrittenIsAFailure) {
    const Game game = GetParam();
    for (const char *option : {"--help", "--version"}) {
        const Output run = run_to_end(game, {option}, true);
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.err.rfind(std::string(game.name) + ": ", 0), 0u) << option << ": " << run.err;
    }
}

// A lone "--" ends the options and leaves no argument: the game goes on to start, and here finds
// no display.
TEST_P(Options, DoubleDashAloneStartsTheGame) {
    const Output run = run_to_end(GetParam(), {"--"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("DISPLAY is not set"), std::string::npos) << run.err;
}

// Without a display to open, every game says in the same one line that DISPLAY is not set, or
// names the display it cannot open and what the connection answered, and fails.
TEST_P(Options, MissingDisplayIsSaidAndNamed) {
    const Game game = GetParam();
    const std::string name = game.name;
    struct Case {
        const char *display; // nullptr: DISPLAY unset
        std::string line;
    };
    // No server listens on display 65000 (its TCP port would be past the last one). Named
    // unix:65000, it is the same local display, whose reason comes from its local sockets,
    // where the system's X library takes that name at all.
    const char *const unix_reason = testsupport::x_library_takes_display_name("unix:65000")
                                        ? "Connection refused"
                                        : "not an X display name";
    for (const Case &c :
         {Case{nullptr, name + ": cannot open an X display: DISPLAY is not set\n"},
          Case{"", name + ": cannot open an X display: DISPLAY is not set\n"},
          Case{":65000", name + ": cannot open the X display \":65000\": Connection refused\n"},
          Case{"unix:65000",
               name + ": cannot open the X display \"unix:65000\": " + unix_reason + "\n"},
          Case{"nodisplay", name + ": cannot open the X display \"nodisplay\": not an X display "
                                   "name\n"}}) {
        const Output run = run_to_end(game, {}, false, c.display);
        const char *shown = c.display ? c.display : "(unset)";
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(run.err, c.line) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, Options, testing::ValuesIn(kGames), game_name);

// A command line and what it gives: the answer to an option on stdout with status 0, or two
// lines on stderr, status 2 and no window: one that names what is wrong, in glibc's words for
// options, and one that points to --help.
struct CommandLine {
    const char *name;
    std::vector<std::string> args;
    const char *answered;  // the option whose answer stdout holds; nullptr: the line is wrong
    const char *complaint; // what the first line on stderr says after "GAME: "
};
using CommandLineCase = GameCase<CommandLine>;

std::vector<CommandLineCase> command_lines() {
    return every_game_with<CommandLine>({
        {"unknown_option", {"--foo"}, nullptr, "unrecognized option '--foo'"},
        {"unknown_short_option", {"-x"}, nullptr, "invalid option -- 'x'"},
        {"no_short_help", {"-h"}, nullptr, "invalid option -- 'h'"},
        {"longer_than_help", {"--helpme"}, nullptr, "unrecognized option '--helpme'"},
        {"help_with_a_value", {"--help=now"}, nullptr, "option '--help' doesn't allow an argument"},
        {"operand", {"foo"}, nullptr, "extra operand 'foo'"},
        {"two_operands", {"foo", "bar"}, nullptr, "extra operand 'foo'"},
        {"lone_dash", {"-"}, nullptr, "extra operand '-'"},
        {"option_after_double_dash", {"--", "--help"}, nullptr, "extra operand '--help'"},
        {"unknown_option_after_operand", {"foo", "--bar"}, nullptr, "unrecognized option '--bar'"},
        {"help_after_operand", {"x", "--help"}, "--help", nullptr},
        {"version_after_operand", {"x", "--version"}, "--version", nullptr},
        {"help_shortened", {"--he"}, "--help", nullptr},
        {"version_shortened", {"--v"}, "--version", nullptr},
    });
}

// The rows share one display, on which no game may make a window.
class CommandLines : public testing::TestWithParam<CommandLineCase> {
  protected:
    static void SetUpTestSuite() { display_ = std::make_unique<VirtualDisplay>(); }
    static void TearDownTestSuite() { display_.reset(); }
    static inline std::unique_ptr<VirtualDisplay> display_;
};

TEST_P(CommandLines, AreReadAsGnuProgramsReadThem) {
    const auto &[game, line] = GetParam();
    const std::string name = game.name;
    testsupport::TopLevelWindowCounter windows(display_->name());
    const Output run = run_to_end(game, line.args, false, display_->name().c_str());
    if (line.answered) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, run_to_end(game, {line.answered}).out);
    } else {
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, name + ": " + line.complaint + "\nTry '" + name +
                               " --help' for more information.\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(windows.windows_made(), 0) << "the game made a window";
}

INSTANTIATE_TEST_SUITE_P(Games, CommandLines, testing::ValuesIn(command_lines()),
                         game_case_name<CommandLine>);

// ---- The window's owner, read as a desktop reads it ----------------------------------------

class WindowOwner : public testing::TestWithParam<Game> {};

// A desktop reads a window's owner when the window is mapped, to end a game that no longer
// answers and to show it in a system monitor: the game's process id and host are on it by then.
TEST_P(WindowOwner, IsNamedBeforeTheWindowIsFirstMapped) {
    const Game game = GetParam();
    VirtualDisplay display;
    testsupport::FirstMapReader desktop(display.name());
    GameProcess process(game.program, display.name());
    const std::optional<testsupport::MappedWindow> mapped = desktop.wait(kFrameDeadline_s);
    ASSERT_TRUE(mapped.has_value()) << "no window asked to be mapped; " << process.stderr_text();
    EXPECT_EQ(mapped->properties.pid,
              std::vector<unsigned long>{static_cast<unsigned long>(process.pid())});
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0) << std::strerror(errno);
    EXPECT_EQ(mapped->properties.client_machine, host);
    // The window mapped is the game's own, which goes on to play in it.
    ASSERT_TRUE(wait_until_playing(process, game)) << process.stderr_text();
    EXPECT_EQ(process.window(), mapped->window);
}

INSTANTIATE_TEST_SUITE_P(Games, WindowOwner, testing::ValuesIn(kGames), game_name);

// ---- Signals --------------------------------------------------------------------------------

std::vector<SignalCase> signal_cases() {
    return every_game_with<NamedSignal>({{SIGINT, "INT"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"}});
}

std::string signal_name(int sig) {
    return sig == SIGINT ? "INT" : sig == SIGTERM ? "TERM" : sig == SIGHUP ? "HUP" : "other";
}

class EndingSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, EndsTheGameAndThenTheProcessBySignal) {
    const SignalCase c = GetParam();
    for (int attempt = 0; attempt < kTriesPerSignal; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt + 1));
        RunningGame running(c.game);
        ASSERT_TRUE(running.start()) << running.process.stderr_text();
        send_handled_signal(running.process, c.what.number);
        expect_ended_by(running.process, c.what.number);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, EndingSignal, testing::ValuesIn(signal_cases()),
                         game_case_name<NamedSignal>);

class LanderOutcomeSignal : public testing::TestWithParam<int> {};

TEST_P(LanderOutcomeSignal, EndsTheLanderFromAnOutcomeMessage) {
    const int sig = GetParam();
    RunningGame running(kLander);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    ASSERT_TRUE(running.wait_for_outcome()) << "no outcome message";
    send_handled_signal(running.process, sig);
    expect_ended_by(running.process, sig);
}

INSTANTIATE_TEST_SUITE_P(Signals, LanderOutcomeSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int> &info) {
                             return signal_name(info.param);
                         });

// ---- Ending signals sent to one thread, and two at once ------------------------------------

// The game's threads that do not block sig, by thread id: a signal sent to the process may be
// handled on any of them. The library's own threads block it.
std::vector<pid_t> threads_taking(pid_t pid, int sig) {
    std::vector<pid_t> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto &task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigBlk:", 0) != 0)
                continue;
            const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
            if (!(blocked >> (sig - 1) & 1))
                threads.push_back(std::stoi(task.path().filename().string()));
        }
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

class EndingSignalToThread : public testing::TestWithParam<SignalCase> {};

// Each run starts a game afresh and sends the signal to the next of the threads that take it.
TEST_P(EndingSignalToThread, EndsTheGameOnEveryThreadThatTakesIt) {
    const SignalCase c = GetParam();
    for (std::size_t k = 0;; ++k) {
        RunningGame running(c.game);
        ASSERT_TRUE(running.start()) << running.process.stderr_text();
        const pid_t pid = running.process.pid();
        const std::vector<pid_t> threads = threads_taking(pid, c.what.number);
        ASSERT_FALSE(threads.empty()) << "every thread blocks the signal";
        ASSERT_LT(k, threads.size()) << "the game has fewer threads than before";
        SCOPED_TRACE("thread " + std::to_string(k + 1) + " of the " +
                     std::to_string(threads.size()) + " that take the signal");
        EXPECT_TRUE(catches(pid, c.what.number)) << "the game leaves the signal alone";
        ASSERT_EQ(tgkill(pid, threads[k], c.what.number), 0) << std::strerror(errno);
        expect_ended_by(running.process, c.what.number);
        if (k + 1 == threads.size())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, EndingSignalToThread, testing::ValuesIn(signal_cases()),
                         game_case_name<NamedSignal>);

struct SignalPair {
    Game game;
    int first, second;
};

void PrintTo(const SignalPair &c, std::ostream *out) {
    *out << c.game.name << " " << strsignal(c.first) << " and " << strsignal(c.second);
}

std::vector<SignalPair> signal_pairs() {
    std::vector<SignalPair> pairs;
    for (const Game &game : kGames)
        for (auto [first, second] :
             {std::pair{SIGINT, SIGTERM}, {SIGTERM, SIGHUP}, {SIGHUP, SIGINT}})
            pairs.push_back({game, first, second});
    return pairs;
}

class TwoEndingSignals : public testing::TestWithParam<SignalPair> {};

// Two different signals at once, each to a thread that takes it (the first and the last such
// thread, when there are several): the first ends the game, or the second the process at once.
TEST_P(TwoEndingSignals, EndTheGameByOneOfThem) {
    const SignalPair c = GetParam();
    RunningGame running(c.game);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    const pid_t pid = running.process.pid();
    const std::vector<pid_t> first_takers = threads_taking(pid, c.first);
    const std::vector<pid_t> second_takers = threads_taking(pid, c.second);
    ASSERT_FALSE(first_takers.empty() || second_takers.empty()) << "every thread blocks one";
    EXPECT_TRUE(catches(pid, c.first) && catches(pid, c.second)) << "the game leaves one alone";
    ASSERT_EQ(tgkill(pid, first_takers.front(), c.first), 0) << std::strerror(errno);
    ASSERT_EQ(tgkill(pid, second_takers.back(), c.second), 0) << std::strerror(errno);
    auto result = running.process.wait_exit(kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after two signals";
    EXPECT_FALSE(result->exited) << "exited with status " << result->status;
    EXPECT_TRUE(result->status == c.first || result->status == c.second)
        << "ended by signal " << result->status;
    EXPECT_EQ(running.process.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, TwoEndingSignals, testing::ValuesIn(signal_pairs()),
                         [](const testing::TestParamInfo<SignalPair> &info) {
                             return std::string(info.param.game.name) + "_" +
                                    signal_name(info.param.first) + "_" +
                                    signal_name(info.param.second);
                         });

const double kOnItsWayOut_s = 1.0; // for a game held on its way out to show it stays held

class SecondEndingSignal : public testing::TestWithParam<SignalPair> {};

// A game on its way out after an ending signal, held there (here by an X server that answers
// nobody else, as a hung desktop does), is ended at once by a second one, by that signal.
TEST_P(SecondEndingSignal, EndsAGameHeldOnItsWayOutAtOnceByItself) {
    const SignalPair c = GetParam();
    RunningGame running(c.game);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    std::optional<testsupport::ExitResult> result;
    bool held = false;
    {
        const HeldServer server(running.display.name());
        send_handled_signal(running.process, c.first);
        pause_for(kOnItsWayOut_s);
        held = running.process.running();
        if (held) {
            send_handled_signal(running.process, c.second);
            result = running.process.wait_exit(kExitDeadline_s);
        }
    }
    ASSERT_TRUE(held) << "the game was not held on its way out";
    ASSERT_TRUE(result.has_value()) << "still on its way out after a second signal";
    EXPECT_FALSE(result->exited) << "exited with status " << result->status;
    EXPECT_EQ(result->status, c.second) << "ended by another signal";
    EXPECT_EQ(running.process.stderr_text(), "");
}

// Every game once, each signal once first and once second.
INSTANTIATE_TEST_SUITE_P(Games, SecondEndingSignal,
                         testing::Values(SignalPair{kGames[0], SIGINT, SIGTERM},
                                         SignalPair{kGames[1], SIGTERM, SIGHUP},
                                         SignalPair{kGames[2], SIGHUP, SIGINT}),
                         [](const testing::TestParamInfo<SignalPair> &info) {
                             return std::string(info.param.game.name) + "_" +
                                    signal_name(info.param.first) + "_" +
                                    signal_name(info.param.second);
                         });

// ---- The display and the window going away -------------------------------------------------

class LostDesktop : public testing::TestWithParam<Game> {};

TEST_P(LostDesktop, XServerGoneEndsTheGameWithOneLine) {
    RunningGame running(GetParam());
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    running.process.disconnect();
    running.display.stop();
    expect_one_line_and_failure(running.process, running.game);
}

TEST_P(LostDesktop, WindowDestroyedFromOutsideEndsTheGameWithOneLine) {
    RunningGame running(GetParam());
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    destroy_window(running);
    expect_one_line_and_failure(running.process, running.game);
}

INSTANTIATE_TEST_SUITE_P(Games, LostDesktop, testing::ValuesIn(kGames), game_name);

// An outcome message draws nothing more while it waits for a key.
TEST(LostDesktopLander, WindowDestroyedUnderAnOutcomeMessage) {
    RunningGame running(kLander);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    ASSERT_TRUE(running.wait_for_outcome()) << "no outcome message";
    destroy_window(running);
    expect_one_line_and_failure(running.process, running.game);
}

TEST(LostDesktopLander, XServerGoneUnderAnOutcomeMessage) {
    RunningGame running(kLander);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    ASSERT_TRUE(running.wait_for_outcome()) << "no outcome message";
    running.process.disconnect();
    running.display.stop();
    expect_one_line_and_failure(running.process, running.game);
}

// The line a game writes when it must end at once: its name, the reason and a newline, cut to
// the room there is but never without its newline, so that the shell's prompt or the next
// line of a log starts on a line of its own.
class EndingLine : public testing::TestWithParam<Game> {};

TEST_P(EndingLine, IsCutToTheRoomButKeepsItsNewline) {
    const std::string name = GetParam().name;
    const std::string what = "lost the connection to the X display; the game has ended";
    const std::string whole = name + ": " + what + "\n";
    const struct {
        std::size_t room;
        std::string line;
    } cases[] = {
        {whole.size() + 10, whole},
        {whole.size(), whole},
        {whole.size() - 1, whole.substr(0, whole.size() - 2) + "\n"},
        {name.size() + 1, name + "\n"},
        {1, "\n"},
    };
    for (const auto &c : cases) {
        std::vector<char> room(c.room, '#');
        const std::size_t length =
            desktop::compose_line(room.data(), room.size(), name.c_str(), what.c_str());
        ASSERT_LE(length, c.room);
        EXPECT_EQ(std::string(room.data(), length), c.line) << "in " << c.room << " chars";
    }
}

INSTANTIATE_TEST_SUITE_P(Games, EndingLine, testing::ValuesIn(kGames), game_name);

// A program can be started with no arguments at all, not even its name (execve with an empty
// argv): the game then starts as with no options, and nothing is read past the list's end.
TEST(CommandLine, WithoutEvenTheProgramsNameHasNoOptions) {
    const desktop::WindowIcon no_icon{nullptr, nullptr, 0};
    const desktop::Game game{"lander", "Lander", "", no_icon};
    char *no_arguments[] = {nullptr};
    EXPECT_EQ(desktop::answer_options(game, 0, no_arguments), desktop::kNoOption);
}

// ---- The harness itself: a window that has gone, a start that fails, the environment -------

// A game's window can go while a test drives or reads it: the call fails that test with a
// message, and the test program goes on.
TEST(Harness, CallsOnAWindowThatHasGoneFailWithAMessage) {
    RunningGame running(kLander);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    destroy_window(running);
    GameProcess &process = running.process;
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"grab", [&] { process.grab(); }},
        {"grab of a rectangle", [&] { process.grab(0, 0, 8, 8); }},
        {"wait_for_picture",
         [&] {
             testsupport::wait_for_picture(
                 process, [](const Snapshot &) { return false; }, kExitDeadline_s);
         }},
        {"focus", [&] { process.focus(); }},
        {"close_window", [&] { process.close_window(); }},
        {"read_window_properties",
         [&] { testsupport::read_window_properties(running.display.name(), process.window()); }},
        {"destroy_window", [&] { destroy_window(running); }},
    };
    for (const auto &[name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << " went through";
        } catch (const testsupport::XError &error) {
            EXPECT_NE(std::string(error.what()).find("X error"), std::string::npos)
                << name << ": " << error.what();
        }
    }
}

// scripts/start-loop.sh tells a shown game by its window's title, as a desktop's window list
// does: the game's own window, and no other title, nor an unmapped window.
TEST(Harness, FindsAShownWindowByItsTitle) {
    RunningGame running(kLander);
    const std::string title = testsupport::desktop_entry_value(desktop_entry(kLander), "Name");
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    EXPECT_EQ(testsupport::shown_windows_titled(running.display.name(), title),
              std::vector<unsigned long>{running.process.window()});
    EXPECT_EQ(testsupport::shown_windows_titled(running.display.name(), title + " "),
              std::vector<unsigned long>{});
    testsupport::unmap_window(running.display.name(), running.process.window());
    EXPECT_EQ(testsupport::shown_windows_titled(running.display.name(), title),
              std::vector<unsigned long>{});
}

// This program's children, by process id, from /proc.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (command) state ppid ...: the command may hold spaces, so read after its ")".
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == getpid())
            found.push_back(std::stoi(name));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const std::string &value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char *name_;
    std::optional<std::string> old_;
};

// A start that fails once the program runs (here: no display for the harness to open) leaves
// neither the program nor its stderr file behind.
TEST(Harness, StartThatFailsLeavesNoProcessAndNoFile) {
    char folder[] = "/tmp/harness-start-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const ScopedEnv tmpdir("TMPDIR", folder);
    const std::vector<pid_t> before = children();
    testsupport::Launch sleeper;
    sleeper.launcher = {"sh", "-c", "exec sleep 30", "sh"}; // runs until killed
    EXPECT_THROW(GameProcess("unused", ":65000", sleeper), std::runtime_error);
    EXPECT_EQ(children(), before) << "the started program is left running or unreaped";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a file is left in " << folder;
    std::filesystem::remove_all(folder);
}

// The program gets the display it is given, or none, whatever this program's own DISPLAY is.
TEST(Harness, ProgramGetsTheDisplayItIsGiven) {
    VirtualDisplay display;
    const ScopedEnv own_display("DISPLAY", ":4242");
    testsupport::Launch teller;
    teller.launcher = {"sh", "-c", "echo \"${DISPLAY-none}\" >&2", "sh"};
    for (const std::string &name : {display.name(), std::string()}) {
        GameProcess process("unused", name, teller);
        ASSERT_TRUE(process.wait_exit(kExitDeadline_s).has_value());
        EXPECT_EQ(process.stderr_text(), (name.empty() ? "none" : name) + "\n");
    }
}

// ---- What the window tells the desktop, and a quiet normal game ----------------------------

class Window : public testing::TestWithParam<Game> {};

TEST_P(Window, CarriesItsTitleClassAndIcon) {
    const Game game = GetParam();
    RunningGame running(game);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    const auto props =
        testsupport::read_window_properties(running.display.name(), running.process.window());
    EXPECT_EQ(props.title, testsupport::desktop_entry_value(desktop_entry(game), "Name"));
    EXPECT_EQ(props.instance_name, game.name);
    EXPECT_EQ(props.class_name,
              testsupport::desktop_entry_value(desktop_entry(game), "StartupWMClass"));
    EXPECT_TRUE(props.icon_pixmap);
    ASSERT_GE(props.icon.size(), 2u + kIconSize_px * kIconSize_px);
    EXPECT_EQ(props.icon[0], unsigned(kIconSize_px));
    EXPECT_EQ(props.icon[1], unsigned(kIconSize_px));
    const auto opaque =
        std::count_if(props.icon.begin() + 2, props.icon.begin() + 2 + kIconSize_px * kIconSize_px,
                      [](unsigned long argb) { return argb >> 24 == 0xff; });
    EXPECT_GT(opaque, kIconSize_px * kIconSize_px / 2) << "the icon is mostly clear";
}

TEST_P(Window, NormalGameWritesNothingOnStderr) {
    const Game game = GetParam();
    RunningGame running(game);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    running.process.focus();
    const auto result = testsupport::quit_with_escape(running.process, kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after Escape";
    EXPECT_TRUE(result->exited);
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(running.process.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, Window, testing::ValuesIn(kGames), game_name);

} // namespace
