// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Turns a game's icon, rendered to PNG files of a few sizes, into C++ source for its window: an
// XPM picture (the largest size) for the game library, and every size as 0xAARRGGBB pixels, each
// led by its width and height, as desktops read them from a window's _NET_WM_ICON.
//
// Usage: icon_source OUTPUT.cpp LARGEST.png [SMALLER.png...]
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const int kOpaqueFrom = 128; // alpha from which an XPM pixel is drawn rather than left clear
const char kXpmDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$";
const int kXpmDigitCount = sizeof kXpmDigits - 1;
const int kXpmCharsPerPixel = 2;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

bool read_png(const char *path, Picture &picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        picture.argb.push_back(uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 |
                               uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    return true;
}

std::string xpm_code(int index) {
    std::string code;
    for (int i = 0; i < kXpmCharsPerPixel; ++i) {
        code += kXpmDigits[index % kXpmDigitCount];
        index /= kXpmDigitCount;
    }
    return code;
}

// The XPM lines of a picture: header, colour table (a clear colour first), then the rows.
std::vector<std::string> xpm_lines(const Picture &p) {
    std::map<uint32_t, int> colours; // 0xRRGGBB -> index; index 0 is clear
    std::vector<std::string> rows;
    for (int y = 0; y < p.height; ++y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            const uint32_t pixel = p.argb[size_t(y) * p.width + x];
            int index = 0;
            if (int(pixel >> 24) >= kOpaqueFrom)
                index = colours.emplace(pixel & 0xffffff, int(colours.size()) + 1).first->second;
            row += xpm_code(index);
        }
        rows.push_back(row);
    }
    std::vector<std::string> lines;
    lines.push_back(std::to_string(p.width) + " " + std::to_string(p.height) + " " +
                    std::to_string(colours.size() + 1) + " " + std::to_string(kXpmCharsPerPixel));
    lines.push_back(xpm_code(0) + " c None");
    for (const auto &[rgb, index] : colours) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", unsigned(rgb));
        lines.push_back(xpm_code(index) + " c #" + hex);
    }
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_source OUTPUT.cpp LARGEST.png [SMALLER.png...]\n");
        return 2;
    }
    std::vector<Picture> pictures(argc - 2);
    for (int i = 2; i < argc; ++i) {
        if (!read_png(argv[i], pictures[i - 2])) {
            std::fprintf(stderr, "icon_source: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    std::ofstream out(argv[1]);
    out << "// Made by icon_source from the game's icon: its window icon.\n"
           "#include \"desktop.h\"\n\nnamespace {\nconst char *const xpm[] = {\n";
    for (const std::string &line : xpm_lines(pictures[0]))
        out << "    \"" << line << "\",\n";
    out << "};\nconst unsigned long argb[] = {\n";
    for (const Picture &p : pictures) {
        out << "    " << p.width << ", " << p.height << ",";
        for (size_t i = 0; i < p.argb.size(); ++i)
            out << (i % 8 ? " " : "\n    ") << "0x" << std::hex << p.argb[i] << std::dec << "ul,";
        out << "\n";
    }
    out << "};\n} // namespace\n\nconst desktop::WindowIcon window_icon = {xpm, argb, "
           "sizeof argb / sizeof argb[0]};\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon_source: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
