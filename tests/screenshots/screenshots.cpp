// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Makes the README's pictures of the three games: runs each real program in a window on a private
// virtual display (Xvfb), plays it to its moment with real X input, grabs the window and writes
// the picture as OUT_DIR/GAME.png, then quits the game with Escape.
//
// Usage: screenshots OUT_DIR [GAME...]          (all three games when none is named)
#include "lander/tests/play.h"
#include "orbitshot/tests/play.h"
#include "steps.h"
#include "virtual_display.h"
#include "wellfight/tests/play.h"

#include <png.h>

#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::GameProcess;
using testsupport::Snapshot;

const double kExitTimeout_s = 10;
const size_t kPaletteMax = 256;

struct Game {
    std::string name;
    const char *program;
    Snapshot (*play)(GameProcess &game); // starts the game and plays it to its picture
};

Snapshot picture_of_orbitshot(GameProcess &game) {
    if (!orbitshot_play::start(game))
        throw std::runtime_error("no window with the countdown on it");
    return orbitshot_play::play_to_picture(game);
}

Snapshot picture_of_wellfight(GameProcess &game) {
    if (!wellfight_play::start(game, wellfight_play::kQuickSettle_s))
        throw std::runtime_error("no window");
    return wellfight_play::play_to_picture(game);
}

Snapshot picture_of_lander(GameProcess &game) {
    if (!lander_play::start(game))
        throw std::runtime_error("no window with the first frame in it");
    return lander_play::play_to_picture(game);
}

const Game kGames[] = {{"orbitshot", ORBITSHOT_PROGRAM, picture_of_orbitshot},
                       {"wellfight", WELLFIGHT_PROGRAM, picture_of_wellfight},
                       {"lander", LANDER_PROGRAM, picture_of_lander}};

uint32_t packed(testsupport::Rgb c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// The picture's colours in the order they first show, when there are few enough for a palette;
// empty otherwise.
std::vector<uint32_t> palette_of(const Snapshot &picture) {
    std::map<uint32_t, size_t> seen;
    std::vector<uint32_t> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t c = packed(picture.at(x, y));
            if (seen.emplace(c, colours.size()).second) {
                colours.push_back(c);
                if (colours.size() > kPaletteMax)
                    return {};
            }
        }
    return colours;
}

// Rows of one byte per pixel, each the pixel's index in the palette.
std::vector<png_byte> indexed_rows(const Snapshot &picture, const std::vector<uint32_t> &palette) {
    std::map<uint32_t, png_byte> index;
    for (size_t i = 0; i < palette.size(); ++i)
        index[palette[i]] = static_cast<png_byte>(i);
    std::vector<png_byte> rows;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            rows.push_back(index[packed(picture.at(x, y))]);
    return rows;
}

// Rows of three bytes per pixel: red, green, blue.
std::vector<png_byte> rgb_rows(const Snapshot &picture) {
    std::vector<png_byte> rows;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const testsupport::Rgb c = picture.at(x, y);
            rows.insert(rows.end(), {png_byte(c.r), png_byte(c.g), png_byte(c.b)});
        }
    return rows;
}

// Writes the picture as a PNG file: with a palette when it has at most 256 colours, as the
// games' pictures do, which keeps the file small; in full colour otherwise.
void write_png(const Snapshot &picture, const std::string &path) {
    const std::vector<uint32_t> palette = palette_of(picture);
    const std::vector<png_byte> pixels =
        palette.empty() ? rgb_rows(picture) : indexed_rows(picture, palette);
    const size_t row_bytes = pixels.size() / picture.height();
    std::vector<png_color> entries;
    for (uint32_t c : palette)
        entries.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height(); ++y)
        rows.push_back(const_cast<png_bytep>(&pixels[y * row_bytes]));

    // Everything with a destructor is made before libpng may jump back here on an error.
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed to write " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width(), picture.height(), 8,
                 palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!entries.empty())
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Plays one game to its picture on a display of its own and writes the picture.
void make_picture(const Game &g, const std::string &out_dir) {
    testsupport::VirtualDisplay display;
    GameProcess game(g.program, display.name());
    const Snapshot picture = g.play(game);
    const auto result = testsupport::quit_with_escape(game, kExitTimeout_s);
    if (!result)
        throw std::runtime_error("did not leave with Escape");
    if (!result->exited || result->status != 0)
        throw std::runtime_error("ended with status " + std::to_string(result->status) + ": " +
                                 game.stderr_text());
    const std::string path = out_dir + "/" + g.name + ".png";
    write_png(picture, path);
    std::printf("screenshots: %s\n", path.c_str());
}

const Game *find_game(const std::string &name) {
    for (const Game &g : kGames)
        if (g.name == name)
            return &g;
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [orbitshot|wellfight|lander]...\n", argv[0]);
        return 2;
    }
    std::vector<const Game *> games;
    for (int i = 2; i < argc; ++i) {
        const Game *g = find_game(argv[i]);
        if (!g) {
            std::fprintf(stderr, "screenshots: no game %s\n", argv[i]);
            return 2;
        }
        games.push_back(g);
    }
    if (games.empty())
        for (const Game &g : kGames)
            games.push_back(&g);
    for (const Game *g : games) {
        try {
            make_picture(*g, argv[1]);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "screenshots: %s: %s\n", g->name.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
