// SPDX-License-Identifier: MIT
#include "level/checks/check_tally.h"

#include <algorithm>

namespace trellin {

// Reduces one level's findings to a verdict and tallies verdicts over a batch. A single failing
// finding outweighs any number of play-test requests, and a level that yields no findings because
// it could not be read has to be added as Errors by the caller.
CheckVerdict verdictOf(const std::vector<LevelFinding>& findings) {
    if (findings.empty()) return CheckVerdict::Clean;
    const bool fails =
        std::any_of(findings.begin(), findings.end(), [](const auto& f) { return f.fails; });
    return fails ? CheckVerdict::Errors : CheckVerdict::PlayTest;
}

void CheckTally::add(CheckVerdict verdict) {
    switch (verdict) {
        case CheckVerdict::Clean:
            ++clean;
            break;
        case CheckVerdict::PlayTest:
            ++playTest;
            break;
        case CheckVerdict::Errors:
            ++errors;
            break;
    }
}

std::string CheckTally::line() const {
    // Summed here rather than stored, so the total cannot drift from the counters.
    const int maps = clean + playTest + errors;
    return std::to_string(maps) + (maps == 1 ? " map: " : " maps: ") + std::to_string(clean) +
           " clean, " + std::to_string(playTest) + " to play-test, " + std::to_string(errors) +
           " with errors\n";
}

}  // namespace trellin
