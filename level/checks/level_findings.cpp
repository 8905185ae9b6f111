// SPDX-License-Identifier: MIT
#include "level/checks/level_findings.h"

#include "level/checks/map_check.h"
#include "level/checks/reach.h"

namespace trellin {

// Joins the two checkers' results into one list, map findings first; those always fail the check,
// while a reach finding fails it only at severity Error.
std::vector<LevelFinding> levelFindings(const MapGrid& grid, bool reach) {
    std::vector<LevelFinding> findings;
    for (const MapFinding& finding : checkMap(grid)) {
        findings.push_back({finding.text(), true, finding.cells});
    }
    if (!reach) return findings;
    for (const ReachFinding& finding : checkReach(grid)) {
        // Certain findings report success; listing them would keep a sound level from Clean.
        if (finding.severity == ReachFinding::Severity::Certain) continue;
        findings.push_back(
            {finding.text(), finding.severity == ReachFinding::Severity::Error, finding.cells()});
    }
    return findings;
}

}  // namespace trellin
