// SPDX-License-Identifier: MIT
#include "level/checks/level_findings.h"

#include "level/checks/map_check.h"
#include "level/checks/reach.h"

namespace trellin {

std::vector<LevelFinding> levelFindings(const MapGrid& grid, bool reach) {
    std::vector<LevelFinding> findings;
    for (const MapFinding& finding : checkMap(grid)) {
        findings.push_back({finding.text(), true, finding.cells});
    }
    if (!reach) return findings;
    for (const ReachFinding& finding : checkReach(grid)) {
        if (finding.severity == ReachFinding::Severity::Certain) continue;
        std::vector<Cell> cells;
        if (finding.kind == ReachFinding::Kind::Box) cells.push_back(finding.cell);
        findings.push_back(
            {finding.text(), finding.severity == ReachFinding::Severity::Error, std::move(cells)});
    }
    return findings;
}

}  // namespace trellin
