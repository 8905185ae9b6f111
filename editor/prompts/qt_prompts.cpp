// SPDX-License-Identifier: MIT
#include "editor/prompts/qt_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "editor/prompts/break_hints.h"
#include "editor/prompts/file_kind_icon_provider.h"

namespace trellin {

namespace {

// An open dialog's choice: a file that exists is taken as typed; the default suffix goes only
// on a name without one that does not exist as typed.
QString withOpenSuffix(const QString& path, const QString& suffix) {
    const QFileInfo typed(path);
    if (suffix.isEmpty() || typed.exists() || typed.isSymLink() || typed.isDir() ||
        typed.fileName().contains('.')) {
        return path;
    }
    return path + '.' + suffix;
}

}  // namespace

QString fileDialogWords(const FileDialogSetup& setup, const QString& folder,
                        const QString& offered) {
    QString words = setup.purpose.isEmpty() ? QString() : setup.purpose + ": ";
    words += "folder " + QDir::toNativeSeparators(folder) + ", type " + setup.fileTypeName + " (" +
             setup.pattern + ")";
    const QString name = QFileInfo(offered).fileName();
    if (!name.isEmpty()) words += ", name " + name;
    return words;
}

std::optional<QString> QtPrompts::choosePath(const FileDialogSetup& setup, const QString& offered) {
    // Outlives the dialog, which does not own it.
    FileKindIconProvider icons;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(setup.name);
    // Qt's own dialog looks and behaves the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt's icons and type names read a file's contents to guess its type, on the window's
    // thread: one file that blocks on read (/proc/kmsg, a stalled mount) would hang the window.
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(setup.fileTypeName + " (" + setup.pattern + ")");
    // Qt would add the suffix to an existing file typed without one; opening adds it below.
    if (setup.save) dialog.setDefaultSuffix(setup.defaultSuffix);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!offered.isEmpty()) dialog.selectFile(offered);
    // It has no title: what it is for, where it is and what it offers are its description,
    // which a screen reader reads when it opens.
    dialog.setAccessibleDescription(
        fileDialogWords(setup, dialog.directory().absolutePath(), offered));

    // Centred across the screen and a third of the way down.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = dialog.sizeHint();
        dialog.resize(size);
        dialog.move(area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 3);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // Accepting with a place that names no file, such as "Computer" in the side panel,
    // gives an empty name: nothing was chosen.
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    if (setup.save) return files.first();
    return withOpenSuffix(files.first(), setup.defaultSuffix);
}

void QtPrompts::showError(const QString& caption, const QString& text) {
    // A long path or line has no place to break and would run past the box's edge.
    QMessageBox box(QMessageBox::Critical, caption, withBreakHints(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // A message can carry text from a file; never let it be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

CloseAnswer QtPrompts::askToSaveChanges(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Access keys as the restore question has them; Cancel is Escape.
    box.button(QMessageBox::Save)->setText("&Save");
    box.button(QMessageBox::Discard)->setText("&Discard");
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
        case QMessageBox::Save:
            return CloseAnswer::Save;
        case QMessageBox::Discard:
            return CloseAnswer::Discard;
        default:
            return CloseAnswer::Cancel;
    }
}

RestoreAnswer QtPrompts::askToRestore(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* restore = box.addButton("&Restore", QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton("&Discard", QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton("&Later", QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == restore) return RestoreAnswer::Restore;
    if (box.clickedButton() == discard) return RestoreAnswer::Discard;
    return RestoreAnswer::Later;
}

}  // namespace trellin
