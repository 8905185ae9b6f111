// SPDX-License-Identifier: MIT
#include "editor/session/level_session.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <system_error>

#include "editor/field/field_document.h"
#include "editor/session/code_page_text.h"
#include "level/files/map_input.h"
#include "level/files/safe_save.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/grid/map_grid.h"
#include "level/recovery/recovery_copy.h"

namespace trellin {

QString UnsavedWork::text() const {
    if (field && code) {
        return "The field has changes that are not saved, and the level code box holds text "
               "typed by hand that is not saved.";
    }
    if (field) return "The field has changes that are not saved.";
    if (code) return "The level code box holds text typed by hand that is not saved.";
    return {};
}

LevelSession::LevelSession(QObject* parent) : QObject(parent) {
    field_ = new FieldDocument(this);
    codeText_ = new QTextDocument(this);
    codeText_->setDocumentLayout(new QPlainTextDocumentLayout(codeText_));
    connect(field_, &FieldDocument::modifiedChanged, this, &LevelSession::unsavedWorkChanged);
    connect(codeText_, &QTextDocument::modificationChanged, this,
            &LevelSession::unsavedWorkChanged);
    connect(codeText_, &QTextDocument::contentsChanged, this, [this] {
        emit codeChanged();
        // Emptying a changed box loses nothing, yet leaves it modified.
        emit unsavedWorkChanged();
    });
}

LevelSession::~LevelSession() = default;

void LevelSession::setSourcePath(const std::string& path) {
    std::string absolute = path;
    if (!path.empty()) {
        std::error_code error;
        const std::filesystem::path made = std::filesystem::absolute(path, error);
        // "../maps/a.trq" from the command line is named as the file it is.
        if (!error) absolute = made.lexically_normal().string();
    }
    if (absolute == sourcePath_) return;
    sourcePath_ = std::move(absolute);
    emit sourceChanged(sourcePath_);
}

UnsavedWork LevelSession::unsavedWork() const {
    // An emptied box holds nothing typed that could be lost.
    return {field_->isModified(), codeText_->isModified() && !codeText_->isEmpty()};
}

CodeState LevelSession::codeState() const {
    if (codeText_->isEmpty()) return CodeState::Empty;
    // Raw: toPlainText() would make a typed no-break space a space and match.
    return codeText_->toRawText() == QString::fromStdString(levelCode(field_->grid()))
               ? CodeState::Field
               : CodeState::Other;
}

std::string LevelSession::mapText() const { return formatMap(field_->grid()); }

void LevelSession::open(const std::string& path) {
    std::string text;
    try {
        text = readMapText(path);
    } catch (...) {
        emit mapTextRead({});
        throw;
    }
    emit mapTextRead(text);
    field_->loadMap(text);
    // Only a file read whole is the level's.
    setSourcePath(path);
}

void LevelSession::save(const std::string& path) {
    saveFileSafely(path, mapText());
    setSourcePath(path);
    field_->markSaved();
}

QString LevelSession::makeCode() {
    const QString code = QString::fromStdString(levelCode(field_->grid()));
    // One step of the text's own undo, so Ctrl+Z in the box brings back what was typed.
    QTextCursor cursor(codeText_);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertText(code);
    cursor.endEditBlock();
    codeText_->setModified(false);
    return code;
}

void LevelSession::saveCode(const std::string& path) {
    saveFileSafely(path, codePageBytes(*codeText_));
    codeText_->setModified(false);
}

void LevelSession::restore(const RecoveryCopy& copy) {
    MapGrid grid;
    parseMap(copy.mapText, grid);
    setSourcePath(copy.sourcePath);
    field_->layMap(grid, "Restore");
    codeText_->setPlainText(QString::fromStdString(copy.codeText));
    codeText_->setModified(true);
    emit restored(sourcePath_);
}

}  // namespace trellin
