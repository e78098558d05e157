// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The command line, read as GNU programs read theirs: --help, --version, and status 2 for
// anything else.
#include "desktop.h"
#include "shared/standard_streams.h"

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

namespace {

// The exit status of a command line with an unknown option or an argument that is no option,
// as GNU programs give it: nothing was started.
const int kUsageStatus = 2;
const char kOptionsHelp[] =
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "An option may be shortened, as in --he. Any other argument is an error: the game names\n"
    "it on standard error, opens no window and exits with status 2.\n"
    "\n"
    "Exit status: 0 when the game is quit or an option is answered, 1 when the game cannot\n"
    "start or loses its display, 2 for a wrong argument.\n";
// What getopt_long gives for the two options the game answers.
const int kHelpOption = 'h';
const int kVersionOption = 'v';
const option kOptions[] = {{"help", no_argument, nullptr, kHelpOption},
                           {"version", no_argument, nullptr, kVersionOption},
                           {nullptr, 0, nullptr, 0}};

// The first argument that getopt_long reads as an option: it reads every option before any
// other argument, up to a lone "--", so this is the one a wrong command line went wrong on.
const char *first_option(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return argv[i];
    }
    return "";
}

// What is wrong with an option that getopt_long refused (optopt: the option it took it for, if
// any), in the words of GNU's getopt_long, whose own messages every C library words its own way.
std::string option_complaint(const char *wrong, int taken_for) {
    if (std::strncmp(wrong, "--", 2) != 0)
        return std::string("invalid option -- '") + static_cast<char>(taken_for) + "'";
    for (const option &known : kOptions)
        if (known.name && known.val == taken_for)
            return std::string("option '--") + known.name + "' doesn't allow an argument";
    return std::string("unrecognized option '") + wrong + "'";
}

// Prints the help or the version on stdout and gives the program's exit status.
int answer(const desktop::Game &game, int asked) {
    if (asked == kHelpOption)
        std::printf("Usage: %s [--help | --version]\n%s\n%s", game.program, game.help,
                    kOptionsHelp);
    else
        std::printf("%s (%s) %s\n", game.program, ARCADE_TRIO_PROJECT, ARCADE_TRIO_VERSION);
    // Output that cannot be written (a closed or full stdout) is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", game.program);
        return 1;
    }
    return 0;
}

} // namespace

namespace desktop {

int answer_options(const Game &game, int argc, char **argv) {
    // getopt_long reorders the arguments it reads: a copy leaves main's arguments alone. Its own
    // messages are off, as the game words its complaints itself, under the game's name. It reads
    // the options before any other argument, so the first option found decides, and only a
    // command line without one can leave an operand over.
    // A program started with no arguments at all, not even its own name, has none to read.
    if (argc < 1)
        return kNoOption;
    connect_standard_streams();
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    opterr = 0;
    const int found = getopt_long(argc, arguments.data(), "", kOptions, nullptr);
    switch (found) {
    case kHelpOption:
    case kVersionOption:
        return answer(game, found);
    case -1:
        if (optind == argc)
            return kNoOption;
        std::fprintf(stderr, "%s: extra operand '%s'\n", game.program, arguments[optind]);
        break;
    default:
        std::fprintf(stderr, "%s: %s\n", game.program,
                     option_complaint(first_option(argc, argv), optopt).c_str());
        break;
    }
    std::fprintf(stderr, "Try '%s --help' for more information.\n", game.program);
    return kUsageStatus;
}

} // namespace desktop
