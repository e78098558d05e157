// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "reference.h"

#include "reference_frame.h"
#include "virtual_display.h"
#include "wine_desktop.h"

#include <cstdlib>
#include <cstring>

namespace windows_tests {

namespace {
const double kReferenceDeadline_s = 120.0; // a few hundred frames, on a loaded machine

// Packs a colour as 0x00RRGGBB, the form kNotDrawn and reference_frame::fingerprint use; (1, 2, 3)
// packs to 0x010203, which is kNotDrawn.
uint32_t packed(testsupport::Rgb c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}
} // namespace

std::string reference_output(const std::string &program, const std::vector<std::string> &args) {
    testsupport::VirtualDisplay display;
    testsupport::Command command;
    command.argv = {program};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.env = testsupport::environment_with_display(display.name());
    const testsupport::ProgramOutput run = testsupport::run_to_end(command, kReferenceDeadline_s);
    // A run that outlasts the deadline or ends with another status gives an empty string, from
    // which frames_in finds no frames.
    return run.ended && run.status == 0 ? run.out : "";
}

std::vector<testsupport::Snapshot> frames_in(const std::string &output, int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<testsupport::Snapshot> frames;
    // Steps one whole frame of four bytes a pixel at a time; at 800 × 600 that is 1,920,000 bytes,
    // and a shorter tail is dropped.
    for (size_t at = 0; at + pixels * 4 <= output.size(); at += pixels * 4) {
        std::vector<uint32_t> rgb(pixels);
        // The bytes are copied as they are, so the pixels read back in the order the reference
        // program wrote them on this machine.
        std::memcpy(rgb.data(), output.data() + at, pixels * 4);
        frames.emplace_back(width, height, std::move(rgb));
    }
    return frames;
}

std::vector<uint64_t> fingerprints_in(const std::string &output) {
    // Bytes after the last whole eight are dropped.
    std::vector<uint64_t> prints(output.size() / sizeof(uint64_t));
    std::memcpy(prints.data(), output.data(), prints.size() * sizeof(uint64_t));
    return prints;
}

uint64_t fingerprint(const testsupport::Snapshot &picture) {
    std::vector<uint32_t> rgb;
    rgb.reserve(static_cast<size_t>(picture.width()) * picture.height());
    // Row by row, as rgb_of reads a bitmap, so the hash matches what write_fingerprint writes for
    // the same pixels.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            rgb.push_back(packed(picture.at(x, y)));
    return reference_frame::fingerprint(rgb);
}

int pixels_differing(const testsupport::Snapshot &picture, const testsupport::Snapshot &reference,
                     int x0, int y0, int x1, int y1, int tolerance) {
    int differing = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const testsupport::Rgb want = reference.at(x, y), got = picture.at(x, y);
            // Pixels the reference left at kNotDrawn were not drawn there, so they never count.
            if (packed(want) == reference_frame::kNotDrawn)
                continue;
            // Counts 1 for a pixel when any channel differs by more than the tolerance; the
            // default of 0 asks for exact pixels.
            differing += std::abs(want.r - got.r) > tolerance ||
                         std::abs(want.g - got.g) > tolerance ||
                         std::abs(want.b - got.b) > tolerance;
        }
    return differing;
}

} // namespace windows_tests
