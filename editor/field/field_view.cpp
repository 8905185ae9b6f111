// SPDX-License-Identifier: MIT
#include "editor/field/field_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>

#include "editor/field/field_accessible.h"
#include "editor/field/field_document.h"

namespace trellin {
namespace {

QRect rectOfCell(Cell cell) {
    const Square sq = squareOfCell(cell);
    return {sq.left, sq.top, kCellPixels, kCellPixels};
}

QRect rectOfRegion(Region region) { return rectOfCell(region.first) | rectOfCell(region.last); }

// The two-pixel band just inside the region's edge, where its frame is drawn.
QRegion frameOfRegion(Region region) {
    const QRect outer = rectOfRegion(region);
    return QRegion(outer) - QRegion(outer.adjusted(2, 2, -2, -2));
}

// Dashes of this many pixels make the selection's frame.
constexpr int kDash = 4;

// The dashes along a ring's rows (`rows`) or columns, starting with white when `phase` is 1,
// as a strip one field long and as a texture: the ring is then four calls where dash by dash
// it was hundreds.
struct Dashes {
    QImage strip;
    QBrush texture;
};

const Dashes& dashes(bool rows, int phase) {
    static const std::array<Dashes, 4> all = [] {
        std::array<Dashes, 4> made;
        for (int i = 0; i < 4; ++i) {
            const bool along = i < 2;
            QImage strip(along ? kFieldPixels : 1, along ? 1 : kFieldPixels, QImage::Format_RGB32);
            for (int k = 0; k < kFieldPixels; ++k) {
                const bool black = (k / kDash + i % 2) % 2 == 0;
                strip.setPixel(along ? k : 0, along ? 0 : k,
                               black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
            const QImage period = strip.copy(0, 0, along ? 2 * kDash : 1, along ? 1 : 2 * kDash);
            made[static_cast<std::size_t>(i)] = {strip, QBrush(period)};
        }
        return made;
    }();
    return all[static_cast<std::size_t>((rows ? 0 : 2) + phase)];
}

// A one-pixel ring round `ring` in dashes of black and white, counted from its top-left
// corner, starting with white when `phase` is 1; at the corners the columns' dashes lie over
// the rows'.
void paintDashedRing(QPainter& painter, const QRect& ring, int phase) {
    const Dashes& rows = dashes(true, phase);
    const Dashes& columns = dashes(false, phase);
    const QRect top(ring.left(), ring.top(), ring.width(), 1);
    const QRect bottom(ring.left(), ring.bottom(), ring.width(), 1);
    const QRect left(ring.left(), ring.top(), 1, ring.height());
    const QRect right(ring.right(), ring.top(), 1, ring.height());
    if (painter.deviceTransform().type() <= QTransform::TxTranslate) {
        // Copied as they are. A textured column would be a span a pixel, which Qt hands
        // to its thread pool in parts.
        for (const QRect& r : {top, bottom})
            painter.drawImage(r.topLeft(), rows.strip, QRect({0, 0}, r.size()));
        for (const QRect& r : {left, right})
            painter.drawImage(r.topLeft(), columns.strip, QRect({0, 0}, r.size()));
        return;
    }
    // Scaled, a texture meets the pixels exactly where the dashes' own rectangles would;
    // a scaled strip does not at every factor.
    const QPoint origin = painter.brushOrigin();
    painter.setBrushOrigin(ring.topLeft());
    for (const QRect& r : {top, bottom}) painter.fillRect(r, rows.texture);
    for (const QRect& r : {left, right}) painter.fillRect(r, columns.texture);
    painter.setBrushOrigin(origin);
}

}  // namespace

FieldView::FieldView(FieldDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    installFieldAccessibility();
    setMouseTracking(true);
    // Tab only: a pointer press leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(&document, &FieldDocument::cellsChanged, this, &FieldView::repaintCells);
    connect(&document, &FieldDocument::selectionChanged, this, &FieldView::repaintSelection);
    // Qt picks the widget under the pointer by its rounded position, so at a scale factor
    // above 1 the field's last device pixels reach the widget beside it.
    if (parent != nullptr) {
        parent->setMouseTracking(true);
        parent->installEventFilter(this);
    }
}

bool FieldView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parentWidget()) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pixel = pixelOf(*mouse, -pos());
    // A press held since the field's edge keeps its moves and its release.
    if (!leftHeld_ && !dragStart_ && !rect().contains(pixel)) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            movePointer(pixel);
            break;
        case QEvent::MouseButtonRelease:
            release(*mouse, pixel);
            break;
        default:
            press(*mouse, pixel);
            break;
    }
    return true;
}

void FieldView::setCursorCell(Cell cell) {
    if (placeCursor(cell)) emit cursorMoved();
}

bool FieldView::placeCursor(Cell cell) {
    if (!inField(cell) || cell == cursor_) return false;
    if (hasFocus()) update(rectOfCell(cursor_));
    const Cell before = cursor_;
    cursor_ = cell;
    if (hasFocus()) {
        update(rectOfCell(cursor_));
        announceShowing(this, before, cursor_);
        announceCursorMove(this, cell.y != before.y);
    }
    return true;
}

QImage FieldView::view() const {
    // The document's picture keeps its screen pixels: painting them converts nothing.
    const std::uint32_t* pixels = document_.picture().screenPixels();
    if (pixels == nullptr) return {};
    return QImage(reinterpret_cast<const uchar*>(pixels), FieldPicture::kSize, FieldPicture::kSize,
                  FieldPicture::kSize * 4, QImage::Format_RGB32);
}

QImage FieldView::image() const { return view().copy(); }

void FieldView::repaintCells(const std::vector<Cell>& cells) {
    announceChangedCells(this, cells);
    // The first drawing makes the whole white picture appear.
    if (!pictureShown_) {
        pictureShown_ = document_.picture().exists();
        if (!pictureShown_) return;
        // From now on every paint covers its whole area, so nothing under the view is
        // painted first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        update();
        return;
    }
    if (cells.empty()) return;
    // One area round every changed cell: their corners, then one rectangle.
    Cell first = cells.front();
    Cell last = first;
    for (const Cell cell : cells) {
        first = {std::min(first.x, cell.x), std::min(first.y, cell.y)};
        last = {std::max(last.x, cell.x), std::max(last.y, cell.y)};
    }
    update(rectOfCell(first) | rectOfCell(last));
}

void FieldView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Until the picture exists the frame under the view shows through, the marks over it.
    if (document_.picture().exists()) painter.drawImage(event->rect(), view(), event->rect());
    paintPlay(painter);
    paintMarks(painter);
    paintSelection(painter);
    if (hasFocus()) paintCursor(painter);
}

void FieldView::setMarks(std::vector<FieldMark> marks) {
    std::erase_if(marks, [](const FieldMark& m) { return !inField(m.cell); });
    QRegion area;
    for (const FieldMark& m : marks_) area += rectOfCell(m.cell);
    for (const FieldMark& m : marks) area += rectOfCell(m.cell);
    marks_ = std::move(marks);
    update(area);
}

std::vector<Cell> FieldView::markedCells() const {
    std::vector<Cell> cells;
    for (const FieldMark& m : marks_) cells.push_back(m.cell);
    return cells;
}

void FieldView::setPlayOverlay(PlayOverlay overlay) {
    if (overlay == overlay_) return;
    QRegion area;
    for (const PlayOverlay* o : {&overlay_, &overlay}) {
        if (o->player) area += rectOfCell(*o->player);
        for (const std::vector<Cell>* cells : {&o->taken, &o->holes, &o->ladders}) {
            for (const Cell& c : *cells) area += rectOfCell(c);
        }
    }
    overlay_ = std::move(overlay);
    update(area);
}

void FieldView::paintPlay(QPainter& painter) const {
    // Saturated colours with a dark edge read on the tiles' black and white alike; each kind
    // has its own shape too, for who cannot tell the colours apart.
    const QColor edge(0x20, 0x20, 0x20);
    for (const Cell& c : overlay_.ladders) {
        const QRect r = rectOfCell(c);
        painter.fillRect(r.left() + 3, r.top(), 2, r.height(), QColor(0x00, 0xa0, 0xe0));
        painter.fillRect(r.right() - 4, r.top(), 2, r.height(), QColor(0x00, 0xa0, 0xe0));
    }
    for (const Cell& c : overlay_.holes) {
        const QRect r = rectOfCell(c);
        painter.fillRect(r, QBrush(QColor(0xff, 0x00, 0xc0), Qt::DiagCrossPattern));
    }
    for (const Cell& c : overlay_.taken) {
        const QRect r = rectOfCell(c).adjusted(4, 4, -4, -4);
        painter.fillRect(r, edge);
        painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(0x20, 0xc0, 0x20));
    }
    if (overlay_.player && inField(*overlay_.player)) {
        const QRect r = rectOfCell(*overlay_.player).adjusted(2, 2, -2, -2);
        painter.fillRect(r, edge);
        painter.fillRect(r.adjusted(2, 2, -2, -2), QColor(0xff, 0xa0, 0x00));
    }
}

void FieldView::paintMarks(QPainter& painter) const {
    // Red shows on every grey of the tiles, and is neither the selection's dashes nor the
    // cursor's black and white. The dashes tell a question from a fault without the colour;
    // faults are drawn after questions and the chosen marks last, so on a cell marked twice
    // the stronger frame shows.
    const QColor red(0xe0, 0x10, 0x10);
    const auto paint = [&](const FieldMark& m) {
        const int width = m.chosen ? 3 : 2;
        const QRect cell = rectOfCell(m.cell);
        // Dashes of four pixels with gaps of two along each side, alike from either corner.
        const int dash = m.fault ? cell.width() : 4;
        for (int k = 0; k < cell.width(); k += dash + 2) {
            const int run = std::min(dash, cell.width() - k);
            painter.fillRect(cell.left() + k, cell.top(), run, width, red);
            painter.fillRect(cell.left() + k, cell.bottom() + 1 - width, run, width, red);
            painter.fillRect(cell.left(), cell.top() + k, width, run, red);
            painter.fillRect(cell.right() + 1 - width, cell.top() + k, width, run, red);
        }
    };
    for (const bool chosen : {false, true}) {
        for (const bool fault : {false, true}) {
            for (const FieldMark& m : marks_) {
                if (m.chosen == chosen && m.fault == fault) paint(m);
            }
        }
    }
}

void FieldView::paintSelection(QPainter& painter) const {
    const std::optional<Selection> selection = document_.selection();
    if (!selection) return;
    // Dashes, where the cursor's rings are solid; each ring is the other's negative, so
    // the frame shows on white, on black and on every tile.
    const QRect outer = rectOfRegion(selection->region());
    paintDashedRing(painter, outer, 0);
    paintDashedRing(painter, outer.adjusted(1, 1, -1, -1), 1);
}

void FieldView::repaintSelection(std::optional<Region> before, std::optional<Region> after) {
    announceSelection(this, before, after);
    QRegion area;
    if (before) area += frameOfRegion(*before);
    if (after) area += frameOfRegion(*after);
    update(area);
}

void FieldView::paintCursor(QPainter& painter) const {
    // Black round white: the tiles are black and white, so one of the two rings always
    // stands out from what lies under it.
    const QRect cell = rectOfCell(cursor_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    for (const auto& [inset, colour] : {std::pair{0, Qt::black}, std::pair{1, Qt::white}}) {
        const QRect ring = cell.adjusted(inset, inset, -inset, -inset);
        painter.fillRect(ring.left(), ring.top(), ring.width(), 1, colour);
        painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, colour);
        painter.fillRect(ring.left(), ring.top(), 1, ring.height(), colour);
        painter.fillRect(ring.right(), ring.top(), 1, ring.height(), colour);
    }
}

QPoint FieldView::pixelOf(const QMouseEvent& event, QPoint receiverOrigin) const {
    // Qt hands a widget its position rounded from the window's, which at a scale factor
    // above 1 can be the neighbouring pixel; the window's own position keeps the fraction.
    // (Events Qt makes up itself carry whole numbers there. The move it makes up after a
    // click on another widget carries no window position, and so no fraction: a press acts
    // at its own position, never the last move's.)
    QPointF exact = event.position();
    const QPointF scene = event.scenePosition();
    const QPointF fraction = scene - QPointF(scene.toPoint());
    if (exact.x() == std::floor(exact.x())) exact.rx() += fraction.x();
    if (exact.y() == std::floor(exact.y())) exact.ry() += fraction.y();
    return QPoint(qFloor(exact.x()), qFloor(exact.y())) + receiverOrigin;
}

Cell FieldView::cellAt(QPoint pixel) const { return cellOfPoint(pixel.x(), pixel.y()); }

QRect FieldView::cellRect(Cell cell) const { return rectOfCell(cell); }

void FieldView::mouseMoveEvent(QMouseEvent* event) { movePointer(pixelOf(*event, {})); }

void FieldView::movePointer(QPoint pixel) {
    if (dragStart_) dragSelection(pixel);
    if (!leftHeld_ && !rect().contains(pixel)) return;
    pointerCell_ = cellAt(pixel);
    emit pointerMoved(pointerCell_);
}

void FieldView::mousePressEvent(QMouseEvent* event) { press(*event, pixelOf(*event, {})); }

void FieldView::mouseReleaseEvent(QMouseEvent* event) { release(*event, pixelOf(*event, {})); }

void FieldView::press(const QMouseEvent& event, QPoint pixel) {
    // Over the view, the press's own position rather than the move before it: Qt makes up
    // moves (after a click elsewhere, say) that have lost the fraction of a pixel a scale
    // factor above 1 gives. Off the view, where its moves were last followed.
    if (rect().contains(pixel)) pointerCell_ = cellAt(pixel);
    if (event.button() == Qt::LeftButton) leftHeld_ = true;
    const Cell cell = cellAt(pixel);
    if (event.button() == Qt::MiddleButton && !dragStart_ && inField(cell)) {
        dragStart_ = cell;
        selectionBeforeDrag_ = document_.selection();
    }
    emit pressed(pointerCell_, event.button(), event.modifiers());
    // The pointer's own cell stays the current one, as it always was.
    placeCursor(cell);
}

void FieldView::release(const QMouseEvent& event, QPoint pixel) {
    if (event.button() == Qt::LeftButton) leftHeld_ = false;
    if (event.button() == Qt::MiddleButton && dragStart_) {
        dragSelection(pixel);
        dragStart_.reset();
        selectionBeforeDrag_.reset();
    }
}

void FieldView::dragSelection(QPoint pixel) {
    const QPoint inside(std::clamp(pixel.x(), 0, width() - 1),
                        std::clamp(pixel.y(), 0, height() - 1));
    const Cell cell = cellAt(inside);
    // Back on the cell it started on, the drag is a click, which selects nothing.
    if (cell == *dragStart_) {
        document_.setSelection(selectionBeforeDrag_);
    } else {
        document_.select(*dragStart_, cell);
    }
}

void FieldView::extendSelection(Cell target) {
    // Going on from where the last Shift move ended, the selection keeps the cell it
    // started from; anywhere else, a new one starts at the cursor.
    const std::optional<Selection> selection = document_.selection();
    const Cell anchor = selection && selection->end == cursor_ ? selection->anchor : cursor_;
    setCursorCell(target);
    document_.select(anchor, target);
}

void FieldView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(rectOfCell(cursor_));
    announceShowing(this, std::nullopt, cursor_);
    // Arriving by Tab, the keys act at the cursor: its cell is the current one.
    emit cursorMoved();
    // After the window has said the view took the focus, so the cell is heard last.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus()) announceCursorMove(this, true);
        },
        Qt::QueuedConnection);
}

void FieldView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(rectOfCell(cursor_));
    announceShowing(this, cursor_, std::nullopt);
}

}  // namespace trellin
