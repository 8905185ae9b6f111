// SPDX-License-Identifier: MIT
#include "editor/field/field_document.h"

#include <QUndoStack>
#include <array>

#include "editor/field/field_edit.h"
#include "editor/field/field_edit_command.h"
#include "editor/field/tools.h"
#include "level/formats/map_format.h"
#include "level/speech/field_words.h"

namespace trellin {
namespace {

// Steps the history keeps; the oldest go beyond it. A step of one cell takes a few hundred
// bytes, one of the whole field a few kilobytes.
constexpr int kHistorySteps = 10'000;

QString words(const std::string& utf8) { return QString::fromStdString(utf8); }

QString cellsWords(std::size_t count) {
    return count == 1 ? QString("1 cell") : QString("%1 cells").arg(count);
}

// "1 column", "3 rows".
QString countWords(int count, const char* unit) {
    return QString("%1 %2%3").arg(count).arg(unit).arg(count == 1 ? "" : "s");
}

QString placeOf(Region region) { return words(placeWords(region)); }

QString materialOf(const Material& material) { return words(materialWords(material.code)); }

// What a press does, before it is known whether it changes anything.
QString pressWords(const Stroke& stroke, Cell cell, const Material& material) {
    const bool space = material.position == kSpacePosition;
    switch (stroke.tool) {
        case Tool::Lay:
            return (space ? QString("cleared") : materialOf(material) + " laid") + ", " +
                   placeOf({cell, cell});
        case Tool::Line:
            return "line of " + materialOf(material) + ", " + placeOf(boundsOf(stroke.cells));
        case Tool::Rectangle:
            return "rectangle of " + materialOf(material) + ", " + placeOf(boundsOf(stroke.cells));
        // %n stays in the text until record() puts the number of changed cells in its place.
        case Tool::Fill:
            return "fill of " + materialOf(material) + ", %n";
    }
    return {};
}

const char* directionOf(int dx, int dy) {
    if (dx < 0) return "left";
    if (dx > 0) return "right";
    return dy < 0 ? "up" : "down";
}

}  // namespace

QString selectionWords(std::optional<Region> region) {
    if (!region) return "selection cleared";
    if (*region == wholeField()) return "all selected";
    return QString("%1 by %2 selected, %3")
        .arg(region->width())
        .arg(region->height())
        .arg(placeOf(*region));
}

FieldDocument::FieldDocument(QObject* parent) : QObject(parent), history_(new QUndoStack(this)) {
    // Qt accepts a limit only while the stack is empty, so this comes before any step can be
    // pushed.
    history_->setUndoLimit(kHistorySteps);
    connect(history_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

FieldDocument::~FieldDocument() {
    // The steps refer to this document; they go first.
    delete history_;
}

bool FieldDocument::isModified() const { return !history_->isClean(); }

// strokeOf() turns the press and the anchor left by an earlier press into the cells to write;
// without a stroke nothing is recorded and the anchor stays.
void FieldDocument::press(Cell cell, const Material& material, Tool tool) {
    const std::optional<Stroke> stroke = strokeOf(grid_, tool, cell, anchor_);
    if (!stroke) return;
    FieldEdit edit(grid_, picture_);
    if (stroke->tool == Tool::Lay) {
        // A cell off the grid (a press before any movement, or after dragging far out)
        // changes nothing. A plain press draws even where the value is already there.
        if (!grid_.set(cell.x, cell.y, material.code)) return;
        drawMaterial(edit, cell, material);
    } else {
        layCells(edit, stroke->cells, material);
    }
    record(edit, nameOf(stroke->tool), pressWords(*stroke, cell, material));
    // Moved after the stroke is worked out, so that strokeOf() saw the earlier press; a press off
    // the field keeps the older anchor.
    if (inField(cell)) anchor_ = cell;
}

// parseMap() writes straight into grid_ and calls back with cells to redraw, so the picture
// follows the reading. When it throws, what was written is recorded as a step that can be undone,
// and the exception goes on to the caller with the document not marked saved.
void FieldDocument::loadMap(const std::string& mapText) {
    setSelection(std::nullopt);
    // One step, also when a bad line stops the reading: it holds the cells changed before
    // that line.
    FieldEdit edit(grid_, picture_);
    try {
        parseMap(mapText, grid_, [this, &edit](int x, int y) { redrawCell(edit, {x, y}); });
    } catch (...) {
        lastLoadedCells_ = edit.changes().size();
        record(edit, "Open", {});
        throw;
    }
    lastLoadedCells_ = edit.changes().size();
    record(edit, "Open", {});
    // Must follow record(): the clean mark sits at the stack's current position, which has to
    // include the new step.
    markSaved();
}

// Writes and redraws each field cell, equal or not, whereas layChangedValues() passes over equal
// ones. Cells outside the field are not touched.
void FieldDocument::layField(const MapGrid& grid) {
    FieldEdit edit(grid_, picture_);
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            grid_.set(x, y, grid.at(x, y));
            redrawCell(edit, {x, y});
        }
    }
    record(edit, "Lay level code", "level code laid on the field, %n changed");
}

// Unlike layField() this runs over the stored grid, to kStored, and takes the step's name from the
// caller.
void FieldDocument::layMap(const MapGrid& grid, const QString& text) {
    FieldEdit edit(grid_, picture_);
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            grid_.set(x, y, grid.at(x, y));
            redrawCell(edit, {x, y});
        }
    }
    record(edit, text, "%n laid");
}

void FieldDocument::markSaved() { history_->setClean(); }

void FieldDocument::undo() {
    const int index = history_->index();
    if (index == 0) {
        emit said("nothing to undo");
        return;
    }
    // index() counts the steps done, so the last one done is at index - 1: with 5 steps and 2
    // undone, index is 3, undo takes command 2 and redo command 3. The cast relies on record()
    // pushing FieldEditCommand objects.
    const auto* step = static_cast<const FieldEditCommand*>(history_->command(index - 1));
    // Said before the step is undone: the selection it puts back is heard after, not instead.
    emit said("undo: " + step->spoken());
    history_->undo();
}

void FieldDocument::redo() {
    const int index = history_->index();
    if (index == history_->count()) {
        emit said("nothing to redo");
        return;
    }
    const auto* step = static_cast<const FieldEditCommand*>(history_->command(index));
    emit said("redo: " + step->spoken());
    history_->redo();
}

void FieldDocument::select(Cell anchor, Cell end) {
    setSelection(Selection{nearestFieldCell(anchor), nearestFieldCell(end)});
}

// Setting the same selection again is silent. The member is replaced before the signal, so
// listeners that ask the document find the new selection.
void FieldDocument::setSelection(std::optional<Selection> selection) {
    if (selection == selection_) return;
    std::optional<Region> before;
    if (selection_) before = selection_->region();
    selection_ = selection;
    std::optional<Region> after;
    if (selection_) after = selection_->region();
    emit selectionChanged(before, after);
}

std::optional<Block> FieldDocument::selectedBlock() const {
    if (!selection_) return std::nullopt;
    return copyBlock(grid_, selection_->region());
}

void FieldDocument::cutSelected() {
    if (!selection_) return;
    // The edit is made on a copy; layChangedValues() then compares it with grid_ and writes just
    // the cells whose values differ.
    MapGrid target = grid_;
    fillBlock(target, selection_->region(), materialAt(kSpacePosition).code);
    layChangedValues(target, "Cut", words(blockWords("cut", selection_->region())));
}

void FieldDocument::paste(const Block& block, Cell at) {
    MapGrid target = grid_;
    const std::optional<Region> written = pasteBlock(target, block, at);
    if (!written) return;
    // Taken before setSelection() below replaces selection_, since the step needs the old
    // selection as well as the new one.
    const SelectionStep step{selection_, Selection{written->first, written->last}};
    QString sentence = words(blockWords("pasted", *written));
    // What did not fit is told: a block 5 wide of which 3 columns were written adds ", 2 columns
    // left out".
    const int columnsLeft = block.width - written->width();
    const int rowsLeft = block.height - written->height();
    if (columnsLeft > 0)
        sentence += QString(", %1 left out").arg(countWords(columnsLeft, "column"));
    if (rowsLeft > 0) sentence += QString(", %1 left out").arg(countWords(rowsLeft, "row"));
    layChangedValues(target, "Paste", sentence, step);
    setSelection(step.after);
}

void FieldDocument::flip(Flip flip) {
    MapGrid target = grid_;
    // Without a selection the whole field is flipped, and a selection covering all of it is told
    // the same way.
    flipRegion(target, selection_ ? selection_->region() : wholeField(), flip);
    const QString how = flip == Flip::LeftToRight ? "left to right" : "top to bottom";
    layChangedValues(
        target, "Flip " + how,
        "flipped " + how + ", " +
            (selection_ && selection_->region() != wholeField() ? placeOf(selection_->region())
                                                                : QString("the whole field")));
}

void FieldDocument::move(int dx, int dy) {
    MapGrid target = grid_;
    if (!selection_) {
        shiftField(target, dx, dy);
        layChangedValues(target, "Shift", QString("level shifted ") + directionOf(dx, dy));
        return;
    }
    // A refused move leaves before anything is recorded: target is a mere copy, so grid_ and the
    // selection stay as they were.
    if (!moveRegion(target, selection_->region(), dx, dy, materialAt(kSpacePosition).code)) {
        emit said("nothing changed: the selection is at the field's edge");
        return;
    }
    // Both ends move by the same step, so the anchor stays the anchor and the selection can be
    // extended from it as before.
    const Selection moved{{selection_->anchor.x + dx, selection_->anchor.y + dy},
                          {selection_->end.x + dx, selection_->end.y + dy}};
    const SelectionStep step{selection_, moved};
    layChangedValues(target, "Move",
                     QString("moved ") + directionOf(dx, dy) + ", " + placeOf(moved.region()),
                     step);
    setSelection(moved);
}

// Writes to grid_ where target differs and redraws those cells. With no difference record() says
// that nothing changed and pushes no step.
void FieldDocument::layChangedValues(const MapGrid& target, const QString& text,
                                     const QString& words, std::optional<SelectionStep> selection) {
    FieldEdit edit(grid_, picture_);
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            const std::int32_t value = target.at(x, y);
            if (grid_.at(x, y) == value) continue;
            grid_.set(x, y, value);
            redrawCell(edit, {x, y});
        }
    }
    record(edit, text, words, selection);
}

void FieldDocument::layCells(FieldEdit& edit, const std::vector<Cell>& cells,
                             const Material& material) {
    for (const Cell cell : cells) {
        if (grid_.at(cell.x, cell.y) == material.code) continue;
        grid_.set(cell.x, cell.y, material.code);
        drawMaterial(edit, cell, material);
    }
}

// A value that belongs to no material has no picture to draw, so the cell keeps the tile it had.
void FieldDocument::redrawCell(FieldEdit& edit, Cell cell) {
    if (const Material* material = materialOfCode(grid_.at(cell.x, cell.y))) {
        drawMaterial(edit, cell, *material);
    }
}

void FieldDocument::drawMaterial(FieldEdit& edit, Cell cell, const Material& material) {
    const auto tile = FieldPicture::keptAs(static_cast<FieldPicture::TileIndex>(material.position));
    // touch() comes before setTile(), so the edit hears of the cell while the picture still shows
    // its old tile.
    edit.touch(cell, tile);
    picture_.setTile(cell, tile);
    if (material.position == kSpacePosition && !spaceDrawn_) {
        spaceDrawn_ = true;
        emit spaceFirstDrawn();
    }
}

// Ends an edit in order: the sentence is said, then the step pushed, then the changed cells told.
// An empty words text keeps it silent, as loadMap() does.
void FieldDocument::record(const FieldEdit& edit, const QString& text, const QString& words,
                           std::optional<SelectionStep> selection) {
    const std::vector<CellChange> changes = edit.changes();
    const QString count = cellsWords(changes.size());
    QString sentence = words;
    sentence.replace("%n", count);
    if (!sentence.isEmpty()) emit said(changes.empty() ? "nothing changed: " + sentence : sentence);
    // A press that changed nothing may still have made the white picture appear.
    if (changes.empty() && picture_.exists() == pictureTold_) return;
    // The first redo() of a pushed step finds its changes made and tells nobody.
    if (!changes.empty()) {
        auto* step = new FieldEditCommand(*this, changes, text, selection);
        // Undo and redo tell how many cells they change back, once.
        const QString done = sentence.isEmpty() ? text.toLower() : sentence;
        // The count is added just where words had no %n: a cut of 12 cells gains ", 12 cells",
        // while a fill has its count already.
        step->setSpoken(words.contains("%n") ? done : done + ", " + count);
        history_->push(step);
    }
    std::vector<Cell> cells;
    cells.reserve(changes.size());
    for (const CellChange& change : changes) cells.push_back(change.cell);
    tellCellsChanged(cells);
}

void FieldDocument::tellCellsChanged(const std::vector<Cell>& cells) {
    // Noted before the signal; record() compares it with the picture's state to decide whether an
    // edit without changes still has to be told.
    pictureTold_ = picture_.exists();
    emit cellsChanged(cells);
}

}  // namespace trellin
