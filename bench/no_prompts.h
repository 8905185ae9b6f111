// SPDX-License-Identifier: MIT
#pragma once

#include "editor/prompts/prompts.h"

namespace trellin {

// For benchmarks that never save or open: every dialog is cancelled, nothing is shown.
class NoPrompts : public Prompts {
public:
    std::optional<QString> choosePath(const FileDialogSetup&, const QString&) override {
        return std::nullopt;
    }
    void showError(const QString&, const QString&) override {}
    CloseAnswer askToSaveChanges(const QString&, const QString&) override {
        return CloseAnswer::Discard;
    }
};

}  // namespace trellin
