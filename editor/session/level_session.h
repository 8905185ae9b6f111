// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QTextDocument;

namespace trellin {

class FieldDocument;
struct RecoveryCopy;

// What closing the level now would lose.
struct UnsavedWork {
    bool field = false;  // changes of the field since the last Save or Open
    bool code = false;   // text typed into the code box since it was made or saved

    bool any() const { return field || code; }
    // The sentence that says what would be lost; empty when nothing would be.
    QString text() const;
};

// The level being edited, as one thing: the field's document with its history, the level
// code's text that the code box shows and edits, the map file the level came from, and the
// rule of what closing would lose. The window, the recovery keeper and the recovery offer
// take it; it knows no widget.
class LevelSession : public QObject {
    Q_OBJECT
public:
    explicit LevelSession(QObject* parent = nullptr);
    ~LevelSession() override;

    FieldDocument& field() const { return *field_; }
    // Laid out for a plain text box (QPlainTextEdit::setDocument).
    QTextDocument& codeText() const { return *codeText_; }

    // The map file the level was opened from or saved to last, as an absolute path; empty
    // for a new level.
    const QString& sourcePath() const { return sourcePath_; }
    void setSourcePath(const QString& path);

    UnsavedWork unsavedWork() const;

    // Lays a recovery copy's map on the field as one step and its text as the code, both as
    // changed, and makes its source the level's file. Throws LevelError for a map text that
    // does not read, leaving everything as it was.
    void restore(const RecoveryCopy& copy);

signals:
    // After restore(): the level now comes from `sourcePath` (empty for a new level).
    void restored(const QString& sourcePath);

private:
    FieldDocument* field_ = nullptr;
    QTextDocument* codeText_ = nullptr;
    QString sourcePath_;
};

}  // namespace trellin
