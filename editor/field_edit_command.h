#pragma once

#include <QUndoCommand>
#include <cstdint>
#include <vector>

#include "level/field_picture.h"
#include "level/geometry.h"
#include "level/map_grid.h"

namespace trellin {

class FieldDocument;

// One cell that a step of the field's history changed: its value and its square of the
// field picture, before and after.
struct CellChange {
    Cell cell;
    std::int32_t oldValue = 0;
    std::int32_t newValue = 0;
    SquareBits oldSquare;
    SquareBits newSquare;
};

// One step of the field's history, pushed once its changes have been made: the first
// redo() leaves them as they are; undo() and later redo() put back the values and the
// squares, pixel for pixel, through the document, which tells its views. A square is
// written only where it changed, so a step that changed values alone never creates the
// picture. Throws nothing but std::bad_alloc.
// Requires: `document` outlives the command.
class FieldEditCommand : public QUndoCommand {
public:
    FieldEditCommand(FieldDocument& document, const std::vector<CellChange>& changes,
                     const QString& text);

    void undo() override;
    void redo() override;

private:
    // Squares repeat (a fill draws one tile hundreds of times), so each is kept once and
    // the cells refer to it.
    struct Entry {
        std::int8_t x;
        std::int8_t y;
        std::uint16_t oldSquare;
        std::uint16_t newSquare;
        std::int32_t oldValue;
        std::int32_t newValue;
    };
    std::uint16_t squareIndex(const SquareBits& bits);
    void apply(bool forward);

    FieldDocument& document_;
    std::vector<Entry> entries_;
    std::vector<SquareBits> squares_;
    bool pending_ = true;  // the first redo() finds its changes made
};

}  // namespace trellin
