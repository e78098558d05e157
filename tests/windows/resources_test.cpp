// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What each Windows program carries besides its code, as Windows reads it: its icon, read back
// with icoutils and compared with the game's own picture (its SVG, drawn by rsvg-convert at each
// size), the icon Wine gives its window, and its file's properties, read by Windows' own calls
// under Wine (file_properties.exe).
#include "window_properties.h"
#include "windows_game.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <png.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace windows_tests {
namespace {

// The sizes of the icon Windows shows, in pixels: 16 and 32 in title bars and lists, 48 and 256
// in Explorer.
const std::vector<int> kIconSizes_px = {16, 32, 48, 256};
// The group of icons the game library gives its window, by name (Windows matches it in any
// case).
const char kIconName[] = "ALLEGRO_ICON";
// A channel (0 to 255, weighed by its pixel's opacity) may differ by this much from the SVG's
// drawing, for the roundings of the icon's formats; a picture of another game differs by far more.
const int kChannelTolerance = 2;
// What the file's properties say of the project besides the game's name and version.
const char kCopyright[] = "Copyright 2026 The Arcade Trio developers, MIT licence";
// Every tool here ends in well under a second; Wine starts a program in a second or two.
const double kToolDeadline_s = 60.0;
const double kIconPoll_s = 0.05;
const int kIconPolls = 400; // 20 s

// A picture as rows of RGBA pixels, 8 bits a channel, not premultiplied.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A folder of its own for the files a check makes, removed with it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string path =
            (std::filesystem::temp_directory_path() / "windows-icon-XXXXXX").string();
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a scratch folder in " + path);
        path_ = path;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::string file(const std::string &name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Runs a tool to its end; its output, with its status, and what it said on stderr on failure.
testsupport::ProgramOutput run_tool(const std::vector<std::string> &argv) {
    testsupport::Command command;
    command.argv = argv;
    return testsupport::run_to_end(command, kToolDeadline_s);
}

// Reads a PNG file; an empty picture when it cannot be read.
Picture read_png(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(rgba);
    return picture;
}

// The game's own picture, its SVG drawn by rsvg-convert at size_px square, as the build draws it
// for the icon.
Picture game_picture(const Game &game, int size_px, const ScratchFolder &scratch) {
    const std::string png = scratch.file("svg-" + std::to_string(size_px) + ".png");
    const std::string size = std::to_string(size_px);
    const testsupport::ProgramOutput run =
        run_tool({RSVG_CONVERT_PROGRAM, "--width", size, "--height", size, "--output", png,
                  std::string(ICONS_DIR) + "/" + game.name + ".svg"});
    if (!run.ended || run.status != 0)
        throw std::runtime_error("rsvg-convert failed: " + run.err);
    return read_png(png);
}

// How many pixels differ between two pictures of the same size by more than the tolerance, in
// any channel weighed by its pixel's opacity: where a pixel is clear, its colour does not show.
int pixels_differing(const Picture &a, const Picture &b) {
    int differing = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        bool differs = std::abs(a.rgba[i + 3] - b.rgba[i + 3]) > kChannelTolerance;
        for (size_t c = 0; c < 3; ++c)
            differs = differs || std::abs(a.rgba[i + c] * a.rgba[i + 3] / 255 -
                                          b.rgba[i + c] * b.rgba[i + 3] / 255) > kChannelTolerance;
        differing += differs;
    }
    return differing;
}

// Expects the picture to be the game's own at its size.
void expect_the_games_picture(const Picture &picture, const Game &game, const std::string &what,
                              const ScratchFolder &scratch) {
    ASSERT_GT(picture.width, 0) << what << " cannot be read";
    ASSERT_EQ(picture.width, picture.height) << what;
    const Picture svg = game_picture(game, picture.width, scratch);
    ASSERT_EQ(svg.width, picture.width) << "the game's SVG was not drawn";
    EXPECT_EQ(pixels_differing(picture, svg), 0)
        << what << " is not " << game.name << ".svg drawn at " << picture.width << " pixels";
}

// The icon group the library gives the window holds the game's picture at each size Windows
// shows, as the build made them from the game's SVG (read back with wrestool and icotool).
void icon_is_the_games(const Game &game) {
    const ScratchFolder scratch;
    const testsupport::ProgramOutput extracted =
        run_tool({WRESTOOL_PROGRAM, "--extract", "--type=14", std::string("--name=") + kIconName,
                  windows_program(game)});
    ASSERT_TRUE(extracted.ended && extracted.status == 0) << extracted.err;
    ASSERT_FALSE(extracted.out.empty())
        << "no icon named " << kIconName << " in " << windows_program(game);
    const std::string ico = scratch.file(std::string(game.name) + ".ico");
    std::ofstream(ico, std::ios::binary) << extracted.out;

    // "--icon --index=N --width=W --height=H --bit-depth=B --palette-size=P", one a line.
    const testsupport::ProgramOutput listed = run_tool({ICOTOOL_PROGRAM, "--list", ico});
    ASSERT_TRUE(listed.ended && listed.status == 0) << listed.err;
    std::map<int, int> index_of_size;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        int index = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "--icon --index=%d --width=%d --height=%d", &index,
                              &width, &height),
                  3)
            << line;
        EXPECT_EQ(width, height) << line;
        index_of_size[width] = index;
    }
    std::vector<int> sizes;
    for (const auto &[size, index] : index_of_size)
        sizes.push_back(size);
    EXPECT_EQ(sizes, kIconSizes_px) << "the icon's sizes";

    for (const auto &[size, index] : index_of_size) {
        const std::string png = scratch.file("icon-" + std::to_string(size) + ".png");
        const testsupport::ProgramOutput run =
            run_tool({ICOTOOL_PROGRAM, "--extract", "--index=" + std::to_string(index),
                      "--output=" + png, ico});
        ASSERT_TRUE(run.ended && run.status == 0) << run.err;
        expect_the_games_picture(read_png(png), game, "the " + std::to_string(size) + "-pixel icon",
                                 scratch);
    }
}

// The pictures of _NET_WM_ICON: width, height and ARGB pixels, for each size.
std::vector<Picture> pictures_of(const std::vector<unsigned long> &icon) {
    std::vector<Picture> pictures;
    for (size_t i = 0; i + 2 <= icon.size();) {
        Picture picture;
        picture.width = static_cast<int>(icon[i]);
        picture.height = static_cast<int>(icon[i + 1]);
        const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
        i += 2;
        if (picture.width <= 0 || picture.height <= 0 || i + pixels > icon.size())
            break;
        for (size_t p = 0; p < pixels; ++p) {
            const unsigned long argb = icon[i + p];
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                 static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
        i += pixels;
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The window that Wine shows carries the game's picture as its icon (_NET_WM_ICON), at each size
// it gives, as the taskbar and the window switcher show it.
void window_icon_is_the_games(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    std::vector<Picture> pictures;
    // Wine sets the icon a moment after the window shows.
    for (int poll = 0; poll < kIconPolls && pictures.empty(); ++poll) {
        pictures = pictures_of(
            testsupport::read_window_properties(desktop().display_name(), running.process.window())
                .icon);
        if (pictures.empty())
            testsupport::pause_for(kIconPoll_s);
    }
    ASSERT_FALSE(pictures.empty()) << "the window has no icon";
    const ScratchFolder scratch;
    for (const Picture &picture : pictures)
        expect_the_games_picture(picture, game,
                                 "the window's " + std::to_string(picture.width) + "-pixel icon",
                                 scratch);
}

// The project's version as Windows writes a file's version number: four parts, those the version
// lacks 0.
std::string four_part_version(const std::string &version) {
    std::string four = version;
    for (auto dots = std::count(version.begin(), version.end(), '.'); dots < 3; ++dots)
        four += ".0";
    return four;
}

// The file's properties, as Explorer shows them: the game's name, the project's version and its
// copyright, read with Windows' own calls under Wine.
void file_properties_name_the_game_and_its_version(const Game &game) {
    const std::string path = std::filesystem::absolute(windows_program(game)).string();
    // Wine's drive Z: is the root of the Linux file system.
    const testsupport::ProgramOutput run =
        desktop().run_to_end(FILE_PROPERTIES_PROGRAM, {"Z:" + path}, kToolDeadline_s);
    ASSERT_TRUE(run.ended) << "still running after " << kToolDeadline_s << " s";
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> properties;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            properties[line.substr(0, equals)] = line.substr(equals + 1);
    }
    EXPECT_EQ(properties["FileDescription"], game.title);
    EXPECT_EQ(properties["ProductName"], game.title);
    EXPECT_EQ(properties["FileVersion"], PROJECT_VERSION);
    EXPECT_EQ(properties["ProductVersion"], PROJECT_VERSION);
    EXPECT_EQ(properties["FILEVERSION"], four_part_version(PROJECT_VERSION));
    EXPECT_EQ(properties["PRODUCTVERSION"], four_part_version(PROJECT_VERSION));
    EXPECT_EQ(properties["LegalCopyright"], kCopyright);
    EXPECT_EQ(properties["OriginalFilename"], std::string(game.name) + ".exe");
}

struct Row {
    const Game *game;
    Case check;
};

std::vector<Row> rows() {
    const std::vector<Case> checks = {
        {"IconIsTheGames", icon_is_the_games},
        {"WindowIconIsTheGames", window_icon_is_the_games},
        {"FilePropertiesNameTheGameAndItsVersion", file_properties_name_the_game_and_its_version},
    };
    std::vector<Row> all;
    for (const Game *game : {&kOrbitshot, &kWellfight, &kLander})
        for (const Case &check : checks)
            all.push_back({game, check});
    return all;
}

void PrintTo(const Row &row, std::ostream *out) {
    *out << row.game->title << row.check.name;
}

class Resources : public testing::TestWithParam<Row> {};

TEST_P(Resources, UnderWine) {
    GetParam().check.check(*GetParam().game);
}

INSTANTIATE_TEST_SUITE_P(Windows, Resources, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row> &info) {
                             return std::string(info.param.game->title) + info.param.check.name;
                         });

} // namespace
} // namespace windows_tests
