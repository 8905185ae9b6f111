// SPDX-License-Identifier: MIT
#include "editor/field/field_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "editor/field/announcer.h"
#include "editor/field/field_accessible.h"
#include "editor/field/field_document.h"
#include "editor/field/field_view.h"
#include "editor/field/tools.h"
#include "level/grid/material.h"
#include "level/speech/field_words.h"

namespace trellin {
namespace {

// Trellin's own clipboard record of cells; see blockRecord().
const QString kCellsMimeType = QStringLiteral("application/x-trellin-cells");

// The view owns nothing, so `bytes` must outlive it. The size is passed along, so a zero byte
// inside the data does not end it early.
std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Both forms of the block on the desktop's clipboard.
void putOnClipboard(const Block& block) {
    // setMimeData() takes ownership, so the object is not deleted here.
    auto* cells = new QMimeData;
    cells->setData(kCellsMimeType, QByteArray::fromStdString(blockRecord(block)));
    cells->setText(QString::fromStdString(blockText(block)));
    QGuiApplication::clipboard()->setMimeData(cells);
}

}  // namespace

FieldEditor::FieldEditor(FieldDocument& document, FieldView& view, Announcer& announcer,
                         std::function<int()> pickedPosition, QObject* parent)
    : QObject(parent),
      document_(document),
      view_(view),
      announcer_(announcer),
      pickedPosition_(std::move(pickedPosition)) {
    connect(&document_, &FieldDocument::said, &announcer_,
            [this](const QString& sentence) { announcer_.say(sentence); });
    connect(&document_, &FieldDocument::selectionChanged, &announcer_,
            [this](std::optional<Region>, std::optional<Region> after) {
                announcer_.say(selectionWords(after));
            });
    // A screen reader keeps what it last read of the focused cell; telling it the focus again
    // makes Where Am I read the cell as it is now.
    connect(&announcer_, &Announcer::spoken, &view_, [this] {
        if (view_.hasFocus()) announceCursor(&view_);
    });
    // Cursor moves reach the current cell through this signal, which is why moveCursor() does not
    // set it itself.
    connect(&view_, &FieldView::cursorMoved, this, [this] { setCurrentCell(view_.cursorCell()); });
}

// The signal goes out even when `cell` already was the current cell.
void FieldEditor::setCurrentCell(Cell cell) {
    currentCell_ = cell;
    emit currentCellChanged(cell);
}

void FieldEditor::trackPointer(Cell cell) { setCurrentCell(cell); }

void FieldEditor::press(Cell cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    setCurrentCell(cell);
    pressCurrent(button, modifiers);
}

void FieldEditor::pressCurrent(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Sent before the picked position is read and the document changes, and also for a button that
    // turns out to lay nothing.
    emit pressing();
    const std::optional<int> position = positionLaidBy(button, pickedPosition_());
    if (!position) return;
    document_.press(currentCell_, materialAt(*position), toolOf(modifiers));
}

// Going through press() makes the cursor's cell current first; otherwise the press would land
// wherever the pointer was last.
void FieldEditor::pressAtCursor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    press(view_.cursorCell(), button, modifiers);
}

Cell FieldEditor::cursorCell() const { return view_.cursorCell(); }

void FieldEditor::moveCursor(Cell cell, bool select) {
    // Tested first, so an extending move that stays at the edge goes to the view and the edge
    // sentence is not spoken here.
    if (select) {
        view_.extendSelection(cell);
    } else if (cell == view_.cursorCell()) {
        // The cursor stays, and the screen reader has no new cell to read: without a word the
        // key would seem lost.
        announcer_.say("the field's edge, " + QString::fromStdString(placeWords({cell, cell})));
    } else {
        view_.setCursorCell(cell);
    }
}

void FieldEditor::placeCursor(Cell cell) {
    // The pointer may have made another cell current while the cursor stayed. With the cursor at
    // column 3, row 5 and the pointer last at column 9, row 4, typing 3 and 5 moves no cursor, so
    // the current cell is set directly.
    if (cell == view_.cursorCell()) {
        setCurrentCell(cell);
    } else {
        view_.setCursorCell(cell);
    }
    announcer_.say(QString::fromStdString("cursor at " + placeWords({cell, cell}) + ": " +
                                          materialWords(document_.grid().at(cell.x, cell.y))));
}

const MapGrid& FieldEditor::grid() const { return document_.grid(); }

void FieldEditor::undo() { document_.undo(); }

void FieldEditor::redo() { document_.redo(); }

// Covers columns and rows 1 to 20; the grid's column and row 21 lie outside the field and stay
// unselected.
void FieldEditor::selectAll() { document_.select({1, 1}, {MapGrid::kField, MapGrid::kField}); }

void FieldEditor::clearSelection() { document_.setSelection(std::nullopt); }

bool FieldEditor::putSelectionOnClipboard() {
    const std::optional<Block> block = document_.selectedBlock();
    // With no selection the clipboard keeps what it held, and the sentence is spoken here so that
    // Copy and Cut need only return.
    if (!block) {
        announcer_.say("nothing selected");
        return false;
    }
    putOnClipboard(*block);
    return true;
}

void FieldEditor::copySelection() {
    if (!putSelectionOnClipboard()) return;
    // The selection is known to exist here, since true is returned only after selectedBlock() gave
    // a block.
    announcer_.say(QString::fromStdString(blockWords("copied", document_.selection()->region())));
}

void FieldEditor::cutSelection() {
    // The clipboard is filled first because cutSelected() overwrites the same cells with space.
    if (putSelectionOnClipboard()) document_.cutSelected();
}

void FieldEditor::pasteClipboard() {
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    // Read in place: the clipboard may hold megabytes, and every copy costs their size.
    Block block;
    // A copy made here offers both forms, and the record is preferred; text is read only when the
    // record is absent.
    if (held != nullptr && held->hasFormat(kCellsMimeType)) {
        // Held in a named variable because the parser is given a view into these bytes.
        const QByteArray record = held->data(kCellsMimeType);
        block = parseBlockRecord(viewOf(record));
    } else {
        // A clipboard without data becomes an empty array and takes the same path through the text
        // parser.
        const QByteArray text = held != nullptr ? held->text().toUtf8() : QByteArray();
        block = parseBlockText(viewOf(text));
    }
    // Parsing is finished by now, so a clipboard that makes a parser throw leaves the field and
    // its history as they were.
    document_.paste(block, view_.cursorCell());
}

void FieldEditor::flip(Flip flip) { document_.flip(flip); }

void FieldEditor::move(int dx, int dy) { document_.move(dx, dy); }

void FieldEditor::speakRow() {
    // The row comes from the cell cursor, not from currentCell_, which the pointer may have moved
    // elsewhere.
    announcer_.say(QString::fromStdString(rowWords(document_.grid(), cursorCell().y)));
}

void FieldEditor::speakColumn() {
    announcer_.say(QString::fromStdString(columnWords(document_.grid(), cursorCell().x)));
}

void FieldEditor::speakCensus() {
    announcer_.say(QString::fromStdString(censusWords(document_.grid())));
}

}  // namespace trellin
