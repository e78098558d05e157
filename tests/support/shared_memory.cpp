// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "shared_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// Shows a Segment as its id and its mode in octal, e.g. 5:1600, then puts the stream back to
// decimal.
void PrintTo(const Segment &s, std::ostream *out) {
    *out << s.id << ":" << std::oct << s.mode << std::dec;
}

std::vector<Segment> segments_made_by(pid_t pid, std::time_t since) {
    std::vector<Segment> found;
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::istringstream row(line);
        long long key, size, changed;
        int id, creator, last_user, attached, uid, gid, cuid, cgid;
        unsigned mode;
        long long attach_time, detach_time;
        // A row that does not parse in full is skipped. The mode column is read in octal, and
        // changed, the fifteenth field, is what gets compared with since.
        if (row >> key >> id >> std::oct >> mode >> std::dec >> size >> creator >> last_user >>
                attached >> uid >> gid >> cuid >> cgid >> attach_time >> detach_time >> changed &&
            creator == pid && changed >= since)
            found.push_back({id, mode});
    }
    return found;
}

// Example: mode 01600 passes; 0600 fails because it is not marked, and 01644 fails because others
// can read it.
bool private_and_marked(const Segment &s) {
    return (s.mode & kSegmentModeBits) == kPrivateSegmentMode && s.mode & kSegmentMarkedForRemoval;
}

} // namespace testsupport
