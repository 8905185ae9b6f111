// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <string>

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

// Whether the code text is the field's level code as Make level would write it now.
enum class CodeState {
    Empty,  // nothing made or typed
    Field,  // exactly the field's level code
    Other,  // made from an earlier field, or typed
};

// The level being edited, as one thing, and its life in files: the field's document with its
// history, the level code's text that the code box shows and edits, the map file the level
// came from, and the rule of what closing would lose. It opens and saves the map, makes and
// saves the code, and tells when its source, its unsaved work or its code text changes; the
// window, the recovery keeper and the views listen. It knows no widget and asks nothing.
//
// Paths are the bytes of a local path as the file services take them (QFile::encodeName of
// what a dialog gives). Each file command throws LevelError with the message the user sees;
// what it leaves as it was is said with it.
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
    const std::string& sourcePath() const { return sourcePath_; }

    UnsavedWork unsavedWork() const;
    // Encodes the field to compare: call it when the answer is shown, not at each change.
    CodeState codeState() const;

    // The field as a map file holds it.
    std::string mapText() const;

    // Reads the map file at `path` onto the field as one step that becomes the saved state,
    // and makes it the level's file. Throws LevelError for a file that cannot be read
    // (nothing changes) and for a line that is not a number: the cells before it stay laid as
    // one step that is not saved (FieldDocument::loadMap), and the level's file stays.
    void open(const std::string& path);
    // Writes mapText() to `path` the safe way; the file becomes the level's and the field's
    // state the saved one. Throws LevelError, changing nothing.
    void save(const std::string& path);
    // Makes the field's level code the code text, as one step of the text's own undo, and
    // returns it. The text counts as saved: it is the field's, nothing typed.
    QString makeCode();
    // Writes the code text to `path` as the game reads it (code page 1251, CR LF) the safe
    // way; the text then counts as saved. Throws LevelError, changing nothing.
    void saveCode(const std::string& path);

    // Lays a recovery copy's map on the field as one step and its text as the code, both as
    // changed, and makes its source the level's file. Throws LevelError for a map text that
    // does not read, leaving everything as it was.
    void restore(const RecoveryCopy& copy);

signals:
    // Open read a map file's text (empty when the file could not be read), before laying it.
    void mapTextRead(const std::string& text);
    void sourceChanged(const std::string& path);
    // unsavedWork() may have changed.
    void unsavedWorkChanged();
    // The code text changed, typed or made.
    void codeChanged();
    // After restore(): the level now comes from `sourcePath` (empty for a new level).
    void restored(const std::string& sourcePath);

private:
    void setSourcePath(const std::string& path);

    FieldDocument* field_ = nullptr;
    QTextDocument* codeText_ = nullptr;
    std::string sourcePath_;
};

}  // namespace trellin
