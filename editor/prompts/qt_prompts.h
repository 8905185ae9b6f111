// SPDX-License-Identifier: MIT
#pragma once

#include "editor/prompts/prompts.h"

class QWidget;

namespace trellin {

// The program's real answers: Qt's file dialog, a critical message box and a warning box
// with Save, Discard and Cancel, all modal. The dialogs tell files apart by name and kind
// only and never read one. The error box shows its text with invisible break hints in
// stretches too long to wrap otherwise (see withBreakHints), so it stays within the screen;
// its text() carries them too.
// A file dialog as a listener hears it when it opens, since it has no title: "saving the
// level code: folder /home/ann/levels, type text file (*.txt), name level1.txt" (no name part
// when nothing is offered). Each file dialog keeps it as its accessible description.
QString fileDialogWords(const FileDialogSetup& setup, const QString& folder,
                        const QString& offered);

class QtPrompts : public Prompts {
public:
    std::optional<QString> choosePath(const FileDialogSetup& dialog,
                                      const QString& offered) override;
    void showError(const QString& caption, const QString& text) override;
    CloseAnswer askToSaveChanges(const QString& caption, const QString& text) override;
    RestoreAnswer askToRestore(const QString& caption, const QString& text) override;
};

}  // namespace trellin
