// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

namespace trellin {

// How a file dialog is set up: what it is called, whether it saves, its one file type and
// the suffix it adds to a name typed without one (an open dialog only when no file of the
// name as typed exists).
struct FileDialogSetup {
    QString name;
    bool save = false;
    QString fileTypeName;   // shown to the user
    QString pattern;        // e.g. "*.txt"
    QString defaultSuffix;  // without the dot
    // What the dialog is for, as a listener hears it first ("saving the level code"); what
    // tells dialogs of the same kind apart without a title.
    QString purpose;
};

// The user's answer to the question asked before closing with unsaved work.
enum class CloseAnswer { Save, Discard, Cancel };

// The user's answer to the question about a recovery copy found at start.
enum class RestoreAnswer { Restore, Discard, Later };

// The modal questions the window asks the user: file dialogs, the error box and the
// question before closing. The
// program answers them with real dialogs; tests answer them directly.
class Prompts {
public:
    virtual ~Prompts() = default;

    // The full path chosen, `offered` being proposed first (empty for none); nothing when
    // the user cancels. Never asks before overwriting; an open dialog accepts a missing file.
    virtual std::optional<QString> choosePath(const FileDialogSetup& dialog,
                                              const QString& offered) = 0;

    // A modal box with the stop icon and one OK button.
    virtual void showError(const QString& caption, const QString& text) = 0;

    // A modal question with Save, Discard and Cancel; closing it or Escape is Cancel.
    virtual CloseAnswer askToSaveChanges(const QString& caption, const QString& text) = 0;

    // A modal question with Restore (the default), Discard and Later; closing it or Escape
    // is Later. A front end that cannot ask keeps the copy for later.
    virtual RestoreAnswer askToRestore(const QString& /*caption*/, const QString& /*text*/) {
        return RestoreAnswer::Later;
    }
};

}  // namespace trellin
