/*
 * Puts questions and errors to the user in modal Qt dialogs and turns a choice into a plain value:
 * a path or nothing, or a CloseAnswer. Each method builds its dialog on the stack with the active
 * window as parent, sets it up, and blocks in exec() until the user is done. No state is kept
 * between calls.
 */
#include "editor/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>

namespace trellin {

std::optional<QString> QtPrompts::choosePath(const FileDialogSetup& setup, const QString& offered) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(setup.name);
    // Qt's own dialog looks and behaves the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet, which saving a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(setup.fileTypeName + " (" + setup.pattern + ")");
    dialog.setDefaultSuffix(setup.defaultSuffix);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!offered.isEmpty()) dialog.selectFile(offered);

    // Centred across the screen and a third of the way down.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The dialog has not been shown yet, so its size comes from the hint and is then fixed by
        // resize(), which makes the sums below match what appears.
        const QSize size = dialog.sizeHint();
        dialog.resize(size);
        // The area's own origin is added because a panel or a second screen can shift it from 0,0.
        // In a 1920 by 1040 area at 0,0, an 800 by 500 dialog lands at x 560, y 180.
        dialog.move(area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 3);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

void QtPrompts::showError(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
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
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
        case QMessageBox::Save:
            return CloseAnswer::Save;
        case QMessageBox::Discard:
            return CloseAnswer::Discard;
        // Escape and closing the box both give Cancel, the escape button, and end here, so neither
        // can lose work.
        default:
            return CloseAnswer::Cancel;
    }
}

}  // namespace trellin
