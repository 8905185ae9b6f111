// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "level/checks/level_findings.h"

namespace trellin {

// How a batch of checked levels fared, for one line at its end.

enum class CheckVerdict {
    Clean,     // no finding
    PlayTest,  // findings, none of which fails the check
    Errors,    // a finding that fails the check, or the level could not be read
};

CheckVerdict verdictOf(const std::vector<LevelFinding>& findings);

struct CheckTally {
    int clean = 0;
    int playTest = 0;
    int errors = 0;

    void add(CheckVerdict verdict);
    // "3 maps: 1 clean, 1 to play-test, 1 with errors" and a line break; "1 map: ..." for one.
    std::string line() const;
};

}  // namespace trellin
