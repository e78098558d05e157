// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Arguments and environments as the C calls that start programs take them.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The strings' data as the null-ended list that posix_spawn and exec take; the strings must
// outlive it.
inline std::vector<char *> c_list(std::vector<std::string> &strings) {
    std::vector<char *> list;
    for (std::string &s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

} // namespace testsupport
