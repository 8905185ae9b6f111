#pragma once

#include "editor/prompts.h"

class QWidget;

namespace trellin {

// The program's real answers: Qt's file dialog and a critical message box, both modal.
class QtPrompts : public Prompts {
public:
    std::optional<QString> choosePath(const FileDialogSetup& dialog,
                                      const QString& offered) override;
    void showError(const QString& caption, const QString& text) override;
};

}  // namespace trellin
