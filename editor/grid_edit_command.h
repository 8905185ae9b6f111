#pragma once

#include <QUndoCommand>
#include <cstdint>
#include <vector>

#include "level/field_picture.h"
#include "level/geometry.h"
#include "level/map_grid.h"

namespace trellin {

class MapView;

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
// squares, pixel for pixel. A square is written only where it changed, so a step that
// changed values alone never creates the picture. The grid and the view must outlive it.
// Throws nothing but std::bad_alloc.
class GridEditCommand : public QUndoCommand {
public:
    GridEditCommand(MapGrid& grid, MapView& view, const std::vector<CellChange>& changes,
                    const QString& text);

    void undo() override;
    void redo() override;

    std::size_t cellCount() const { return entries_.size(); }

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

    MapGrid& grid_;
    MapView& view_;
    std::vector<Entry> entries_;
    std::vector<SquareBits> squares_;
    bool pending_ = true;  // the first redo() finds its changes made
};

}  // namespace trellin
