// SPDX-License-Identifier: MIT
#include "editor/field/field_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <algorithm>
#include <array>

#include "editor/field/field_document.h"
#include "editor/field/field_view.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"
#include "level/speech/field_words.h"

namespace trellin {
namespace {

// More changed cells than this are told as one change of the whole table: Open or a fill
// would otherwise send hundreds of events a screen reader cannot speak anyway.
constexpr int kCellEventsAtMost = 20;

bool isSelectedCell(const FieldView& view, Cell cell) {
    const std::optional<Selection> selection = view.document().selection();
    return selection && selection->region().contains(cell);
}

// The material alone: the place is the headers', so a row read whole is 20 short names.
QString cellName(const FieldView& view, Cell cell) {
    return QString::fromStdString(materialWords(view.document().grid().at(cell.x, cell.y)));
}

// A part of the table with no object of its own (a header, a cell): a leaf under the
// view's table, kept by the table while the view lives.
class FieldPartAccessible : public QAccessibleInterface {
public:
    explicit FieldPartAccessible(FieldView* view) : view_(view) {}

    // The QPointer becomes null when the view is destroyed, so a part that is still held then
    // reports itself invalid instead of reaching a dead widget.
    bool isValid() const override { return !view_.isNull(); }
    // No QObject stands behind a part; the announce functions therefore send events for the view
    // and add the cell's child index.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_.isNull() ? nullptr : view_->window()->windowHandle();
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Qt keeps one interface per object, so this is the same pointer each time; indexOfChild()
    // relies on that when it compares a cell's table() with itself.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<FieldView> view_;
};

// A column's or a row's header, "column 3" or "row 5": what a screen reader says of a
// cell's place.
class FieldHeaderAccessible : public FieldPartAccessible {
public:
    FieldHeaderAccessible(FieldView* view, QAccessible::Role role, int number)
        : FieldPartAccessible(view), role_(role), number_(number) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        return QString(role_ == QAccessible::ColumnHeader ? "column %1" : "row %1").arg(number_);
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = !isValid();
        return s;
    }

private:
    QAccessible::Role role_;
    int number_;
};

// The headers of one view's table, made when first asked for, and the one description a
// cell holds: where the cursor is, once it entered another row.
class FieldHeaders {
public:
    // One cell at most has a description, so describing another drops the former without a
    // separate step. The starting value {0, 0} matches no field cell, as those count from 1.
    QString description(Cell cell) const { return cell == described_ ? description_ : QString(); }
    void describe(Cell cell, const QString& text) {
        described_ = cell;
        description_ = text;
    }

    // Registered interfaces belong to Qt's registry and stay there until deleted by id; 0 marks a
    // header nobody asked for.
    ~FieldHeaders() {
        for (const auto* ids : {&columns_, &rows_}) {
            for (const QAccessible::Id id : *ids) {
                if (id != 0) QAccessible::deleteAccessibleInterface(id);
            }
        }
    }
    QAccessibleInterface* column(FieldView* view, int x) {
        return header(view, columns_, QAccessible::ColumnHeader, x);
    }
    QAccessibleInterface* row(FieldView* view, int y) {
        return header(view, rows_, QAccessible::RowHeader, y);
    }

private:
    using Ids = std::array<QAccessible::Id, kFieldCells>;
    // Registers the header on the first request and answers later ones from its id. n must lie in
    // 1 to kFieldCells, since it indexes the array unchecked.
    static QAccessibleInterface* header(FieldView* view, Ids& ids, QAccessible::Role role, int n) {
        // A reference, so that the assignment below fills the array's slot; column 3 uses slot 2.
        QAccessible::Id& id = ids[static_cast<std::size_t>(n - 1)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new FieldHeaderAccessible(view, role, n));
        return QAccessible::accessibleInterface(id);
    }
    Ids columns_{};
    Ids rows_{};
    Cell described_{0, 0};
    QString description_;
};

// One cell of the table.
class FieldCellAccessible : public FieldPartAccessible,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    FieldCellAccessible(FieldView* view, FieldHeaders& headers, Cell cell)
        : FieldPartAccessible(view), headers_(headers), cell_(cell) {}

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return cellName(*view_, cell_);
        if (t == QAccessible::Description) return headers_.description(cell_);
        return {};
    }

    // Qt expects screen coordinates here, while cellRect() is mapped as a rectangle in the view's
    // own.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect pixels = view_->cellRect(cell_);
        return {view_->mapToGlobal(pixels.topLeft()), pixels.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.selected = isSelectedCell(*view_, cell_);
        // The cursor's cell counts as focused while the view itself has the keyboard focus;
        // otherwise every cell reports itself unfocused and showing.
        s.focused = view_->hasFocus() && view_->cursorCell() == cell_;
        s.active = s.focused;
        // A screen reader set to read a table's whole row when the focus enters another row
        // (Orca's default) reads the row's showing cells: the cursor's row would be 20 names
        // for every Up or Down, and never the row's number. While the field has the focus,
        // the cursor's cell is the one cell of its row said to be showing, and its place is
        // its description, read after it (announceCursorMove()).
        s.offscreen = view_->hasFocus() && cell_.y == view_->cursorCell().y && !s.focused;
        return s;
    }
    // With several base classes each interface lies at its own address inside the object. The cast
    // to the exact base before the conversion to void* matters, because Qt casts the pointer
    // straight back to that interface type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    bool isSelected() const override { return isValid() && isSelectedCell(*view_, cell_); }
    // Headers are made through the shared FieldHeaders, so the 20 cells of a column hand out the
    // same header object.
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        if (!isValid()) return {};
        return {headers_.column(view_.data(), cell_.x)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        if (!isValid()) return {};
        return {headers_.row(view_.data(), cell_.y)};
    }
    // Cells count from 1 and Qt's table indexes from 0: cell {3, 5} is column 2, row 4.
    int columnIndex() const override { return cell_.x - 1; }
    int rowIndex() const override { return cell_.y - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Press lays the selected material as Space there would; focus moves the cursor there.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction()) return {"Space"};
        return {};
    }
    // An unknown name or a destroyed view changes nothing. The cursor moves first because
    // cursorPressed() carries a button and modifiers but no cell, so a press has to find the
    // cursor already there; the focus action stops after the move.
    void doAction(const QString& name) override {
        if (!isValid() || (name != pressAction() && name != setFocusAction())) return;
        view_->setCursorCell(cell_);
        if (name == pressAction()) emit view_->cursorPressed(Qt::LeftButton, Qt::NoModifier);
    }

private:
    FieldHeaders& headers_;
    Cell cell_;
};

// The view as a table of its cells.
class FieldTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit FieldTableAccessible(FieldView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~FieldTableAccessible() override {
        for (const QAccessible::Id id : cellIds_) {
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && view()->accessibleName().isEmpty()) return "Field";
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return kFieldCells * kFieldCells; }
    // Children run row by row: with 20 cells a row, index 45 is row 2, column 5, the cell {6, 3}.
    // focusChild() feeds cellIndex() into this, so both must keep the same order.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return cellAt(index / kFieldCells, index % kFieldCells);
    }
    // Inverse of child(). The role test turns headers away, and comparing table() rejects a cell
    // of another view's table. The const_cast is needed because tableCellInterface() is not a
    // const method.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || child->role() != QAccessible::Cell) return -1;
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (cell == nullptr || cell->table() != this) return -1;
        return cell->rowIndex() * kFieldCells + cell->columnIndex();
    }
    // Points outside the view are turned away before cellAt(), and its cell, counted from 1,
    // becomes a row and column counted from 0.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = view()->mapFromGlobal(QPoint(x, y));
        if (!view()->rect().contains(p)) return nullptr;
        const Cell cell = view()->cellAt(p);
        return cellAt(cell.y - 1, cell.x - 1);
    }
    QAccessibleInterface* focusChild() const override {
        if (!view()->hasFocus()) return nullptr;
        return child(cellIndex(view()->cursorCell()));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Returns null for a place outside the table, and makes the cell on its first request, so that
    // 400 objects are not built when a client asks for one. Later requests find the same object by
    // its id.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= kFieldCells || column < 0 || column >= kFieldCells) return nullptr;
        QAccessible::Id& id = cellIds_[static_cast<std::size_t>(row * kFieldCells + column)];
        if (id == 0) {
            // Cell takes x before y, so column and row swap places here: row 4, column 2 becomes
            // {3, 5}.
            id = QAccessible::registerAccessibleInterface(
                new FieldCellAccessible(view(), headers_, Cell{column + 1, row + 1}));
        }
        return QAccessible::accessibleInterface(id);
    }
    // Computed from the region's size, so that counting makes no cell objects.
    int selectedCellCount() const override {
        const std::optional<Region> region = selectedRegion();
        return region ? region->width() * region->height() : 0;
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (const std::optional<Region> region = selectedRegion()) {
            for (int y = region->first.y; y <= region->last.y; ++y) {
                for (int x = region->first.x; x <= region->last.x; ++x)
                    cells.append(cellAt(y - 1, x - 1));
            }
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        return QString("column %1").arg(column + 1);
    }
    QString rowDescription(int row) const override { return QString("row %1").arg(row + 1); }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return kFieldCells; }
    int rowCount() const override { return kFieldCells; }
    // A row or column is selected when all its cells are.
    QList<int> selectedColumns() const override {
        QList<int> columns;
        for (int c = 0; c < kFieldCells; ++c) {
            if (isColumnSelected(c)) columns.append(c);
        }
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (int r = 0; r < kFieldCells; ++r) {
            if (isRowSelected(r)) rows.append(r);
        }
        return rows;
    }
    // column counts from 0 and the region from 1. A selection of columns 3 to 5 over the full
    // height reports 2, 3 and 4; one that stops a row short reports none.
    bool isColumnSelected(int column) const override {
        const std::optional<Region> region = selectedRegion();
        return region && region->first.y == 1 && region->last.y == kFieldCells &&
               column + 1 >= region->first.x && column + 1 <= region->last.x;
    }
    bool isRowSelected(int row) const override {
        const std::optional<Region> region = selectedRegion();
        return region && region->first.x == 1 && region->last.x == kFieldCells &&
               row + 1 >= region->first.y && row + 1 <= region->last.y;
    }
    // The selection cannot be changed through the table interface; false tells the caller that the
    // request was not carried out.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells are fixed; only their names change, and they are read when asked for.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    void describe(Cell cell, const QString& text) { headers_.describe(cell, text); }

private:
    // The cast holds because the constructor accepts nothing but a FieldView.
    FieldView* view() const { return static_cast<FieldView*>(widget()); }
    std::optional<Region> selectedRegion() const {
        const std::optional<Selection> selection = view()->document().selection();
        if (!selection) return std::nullopt;
        return selection->region();
    }

    // Mutable because const queries such as child() fill it on demand. Slots run row by row, and 0
    // means not made yet.
    mutable std::array<QAccessible::Id, kFieldCells * kFieldCells> cellIds_{};
    // Outlives the cells, which refer to it: they are deleted in the destructor's body.
    mutable FieldHeaders headers_;
};

// Returning null lets Qt go on to the other factories. Qt also asks with the names of base
// classes, so a class derived from FieldView gets the table too.
QAccessibleInterface* fieldAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(FieldView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<FieldView*>(object)) return new FieldTableAccessible(view);
    }
    return nullptr;
}

}  // namespace

void installFieldAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(fieldAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// Focus is reported on the view with the cell's child index, which the receiver resolves through
// child().
void announceCursor(FieldView* view) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(cellIndex(view->cursorCell()));
    QAccessible::updateAccessibility(&event);
}

void announceCursorMove(FieldView* view, bool rowEntered) {
    if (!QAccessible::isActive()) return;
    // Null when some other factory supplied the view's interface; the focus is then still
    // announced, without a description.
    auto* table = dynamic_cast<FieldTableAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (table != nullptr) {
        const Cell cell = view->cursorCell();
        // Set before the focus event goes out, because a reader may ask for the description as
        // soon as it arrives. An empty text clears what the cell was given earlier.
        table->describe(
            cell, rowEntered ? QString("row %1, column %2").arg(cell.y).arg(cell.x) : QString());
    }
    announceCursor(view);
}

// Sends an event just where a cell's hidden state differs between before and after. Moving from
// {3, 5} to {4, 5} hides cell 3 and shows cell 4; moving from row 5 to row 6 shows 19 cells and
// hides 19.
void announceShowing(FieldView* view, std::optional<Cell> focusedBefore,
                     std::optional<Cell> focusedAfter) {
    if (!QAccessible::isActive()) return;
    // Hidden: the cursor's row but the cursor's cell, while the view has the focus.
    const auto hidden = [](Cell cell, std::optional<Cell> focused) {
        return focused && cell.y == focused->y && cell != *focused;
    };
    std::vector<int> rows;
    for (const std::optional<Cell>& focused : {focusedBefore, focusedAfter}) {
        if (focused && std::find(rows.begin(), rows.end(), focused->y) == rows.end())
            rows.push_back(focused->y);
    }
    for (const int row : rows) {
        for (int x = 1; x <= kFieldCells; ++x) {
            const Cell cell{x, row};
            const bool nowHidden = hidden(cell, focusedAfter);
            if (hidden(cell, focusedBefore) == nowHidden) continue;
            QAccessibleEvent event(view,
                                   nowHidden ? QAccessible::ObjectHide : QAccessible::ObjectShow);
            event.setChild(cellIndex(cell));
            QAccessible::updateAccessibility(&event);
        }
    }
}

// Cells outside the field are dropped first, since the table has no child for them; the limit
// applies to what remains.
void announceChangedCells(FieldView* view, const std::vector<Cell>& cells) {
    if (!QAccessible::isActive()) return;
    std::vector<Cell> shown;
    for (const Cell cell : cells) {
        if (inField(cell)) shown.push_back(cell);
    }
    if (static_cast<int>(shown.size()) > kCellEventsAtMost) {
        QAccessibleTableModelChangeEvent event(view, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(0);
        event.setFirstColumn(0);
        event.setLastRow(kFieldCells - 1);
        event.setLastColumn(kFieldCells - 1);
        QAccessible::updateAccessibility(&event);
        return;
    }
    for (const Cell cell : shown) {
        QAccessibleEvent event(view, QAccessible::NameChanged);
        event.setChild(cellIndex(cell));
        QAccessible::updateAccessibility(&event);
    }
}

// A cell counts as changed when exactly one of the two regions holds it; a missing region holds
// none. Growing a selection from 2 by 2 to 3 by 2 thus sends two events, not six.
void announceSelection(FieldView* view, std::optional<Region> before, std::optional<Region> after) {
    if (!QAccessible::isActive()) return;
    std::vector<Cell> changed;
    for (int y = 1; y <= kFieldCells; ++y) {
        for (int x = 1; x <= kFieldCells; ++x) {
            const Cell cell{x, y};
            if ((before && before->contains(cell)) != (after && after->contains(cell)))
                changed.push_back(cell);
        }
    }
    if (static_cast<int>(changed.size()) > kCellEventsAtMost) {
        // SelectionWithin stands for many changes inside the table at once, so it carries no child
        // index.
        QAccessibleEvent event(view, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
        return;
    }
    // The bits of a state change event say which states changed, not their new values, so this one
    // serves for cells selected and unselected alike. The new value is read from the cell's
    // state(), which asks the document; its selection must therefore be up to date before this
    // call.
    QAccessible::State selected;
    selected.selected = true;
    for (const Cell cell : changed) {
        QAccessibleStateChangeEvent event(view, selected);
        event.setChild(cellIndex(cell));
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace trellin
