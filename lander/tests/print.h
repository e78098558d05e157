// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Readable outcome names in test names and failure messages.
#pragma once

#include "outcome.h"

#include <ostream>

inline std::ostream &operator<<(std::ostream &out, outcome o) {
    switch (o) {
    case outcome::none:
        return out << "none";
    case outcome::wall:
        return out << "wall";
    case outcome::too_fast:
        return out << "too_fast";
    case outcome::not_flat:
        return out << "not_flat";
    case outcome::landed:
        return out << "landed";
    }
    return out << "outcome(" << int(o) << ")";
}
