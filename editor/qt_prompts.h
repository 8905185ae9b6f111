#pragma once

#include "editor/prompts.h"

class QWidget;

namespace trellin {

// The program's real answers: Qt's file dialog, a critical message box and a warning box
// with Save, Discard and Cancel, all modal.
class QtPrompts : public Prompts {
public:
    std::optional<QString> choosePath(const FileDialogSetup& dialog,
                                      const QString& offered) override;
    void showError(const QString& caption, const QString& text) override;
    CloseAnswer askToSaveChanges(const QString& caption, const QString& text) override;
};

}  // namespace trellin
