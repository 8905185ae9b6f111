// SPDX-License-Identifier: MIT
#include "editor/prompts/file_dialog.h"

namespace trellin {

std::optional<QString> FileDialog::execute(Prompts& prompts) {
    std::optional<QString> path = prompts.choosePath(setup_, lastPath_);
    // Cancelling leaves the earlier path in place, to be offered again next time.
    if (path) lastPath_ = *path;
    return path;
}

}  // namespace trellin
