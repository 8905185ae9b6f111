// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

#include "editor/prompts/prompts.h"

namespace trellin {

// One of the window's file dialogs: its setup and the path last chosen in it, which it
// offers again next time.
class FileDialog {
public:
    explicit FileDialog(FileDialogSetup setup) : setup_(std::move(setup)) {}

    const FileDialogSetup& setup() const { return setup_; }
    const QString& lastPath() const { return lastPath_; }

    // Offers `path` next time, as if it had been chosen.
    void propose(const QString& path) { lastPath_ = path; }

    // The chosen path, or nothing when the user cancelled.
    std::optional<QString> execute(Prompts& prompts);

private:
    FileDialogSetup setup_;
    QString lastPath_;
};

}  // namespace trellin
