// SPDX-License-Identifier: MIT
#include "editor/session/level_session.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>

#include "editor/field/field_document.h"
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
}

LevelSession::~LevelSession() = default;

void LevelSession::setSourcePath(const QString& path) {
    sourcePath_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

UnsavedWork LevelSession::unsavedWork() const {
    // An emptied box holds nothing typed that could be lost.
    return {field_->isModified(), codeText_->isModified() && !codeText_->isEmpty()};
}

void LevelSession::restore(const RecoveryCopy& copy) {
    MapGrid grid;
    parseMap(copy.mapText, grid);
    setSourcePath(QFile::decodeName(QByteArray::fromStdString(copy.sourcePath)));
    field_->layMap(grid, "Restore");
    codeText_->setPlainText(QString::fromStdString(copy.codeText));
    codeText_->setModified(true);
    emit restored(sourcePath_);
}

}  // namespace trellin
