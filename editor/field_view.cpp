// SPDX-License-Identifier: MIT
#include "editor/field_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

#include "editor/field_accessible.h"
#include "editor/field_document.h"

namespace trellin {
namespace {

bool onField(Cell cell) {
    return cell.x >= 1 && cell.x <= MapGrid::kField && cell.y >= 1 && cell.y <= MapGrid::kField;
}

QRect rectOfCell(Cell cell) {
    const Square sq = squareOfCell(cell);
    return {sq.left, sq.top, kCellPixels, kCellPixels};
}

}  // namespace

FieldView::FieldView(const FieldDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    installFieldAccessibility();
    setMouseTracking(true);
    // Tab only: a pointer press leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(&document, &FieldDocument::cellsChanged, this, &FieldView::repaintCells);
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
    if (!leftHeld_ && !rect().contains(pixel)) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            movePointer(pixel);
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(mouse);
            break;
        default:
            mousePressEvent(mouse);
            break;
    }
    return true;
}

void FieldView::setCursorCell(Cell cell) {
    if (placeCursor(cell)) emit cursorMoved();
}

bool FieldView::placeCursor(Cell cell) {
    if (!onField(cell) || cell == cursor_) return false;
    if (hasFocus()) update(rectOfCell(cursor_));
    cursor_ = cell;
    if (hasFocus()) {
        update(rectOfCell(cursor_));
        announceCursor(this);
    }
    return true;
}

QImage FieldView::view() const {
    const FieldPicture& picture = document_.picture();
    if (!picture.exists()) return {};
    return QImage(picture.pixels(), FieldPicture::kSize, FieldPicture::kSize, FieldPicture::kSize,
                  QImage::Format_Grayscale8);
}

QImage FieldView::image() const { return view().convertToFormat(QImage::Format_RGB32); }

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
    QRect area;
    for (const Cell cell : cells) {
        const Square sq = squareOfCell(cell);
        area |= QRect(sq.left, sq.top, kCellPixels, kCellPixels);
    }
    if (!area.isEmpty()) update(area);
}

void FieldView::paintEvent(QPaintEvent* event) {
    if (!document_.picture().exists()) return;
    QPainter painter(this);
    painter.drawImage(event->rect(), view(), event->rect());
    if (hasFocus()) paintCursor(painter);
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
    // (Events Qt makes up itself carry whole numbers there, and lose nothing.)
    QPointF exact = event.position();
    const QPointF scene = event.scenePosition();
    const QPointF fraction = scene - QPointF(scene.toPoint());
    if (exact.x() == std::floor(exact.x())) exact.rx() += fraction.x();
    if (exact.y() == std::floor(exact.y())) exact.ry() += fraction.y();
    return QPoint(qFloor(exact.x()), qFloor(exact.y())) + receiverOrigin;
}

void FieldView::mouseMoveEvent(QMouseEvent* event) { movePointer(pixelOf(*event, {})); }

void FieldView::movePointer(QPoint pixel) {
    if (!leftHeld_ && !rect().contains(pixel)) return;
    emit pointerMoved(pixel.x(), pixel.y());
}

void FieldView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    emit pressed(event->button(), event->modifiers());
    // The pointer's own cell stays the current one, as it always was.
    placeCursor(cellOfPoint(qFloor(event->position().x()), qFloor(event->position().y())));
}

void FieldView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
}

std::optional<Cell> FieldView::cursorTarget(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int last = MapGrid::kField;
    const Cell c = cursor_;
    if (modifiers == Qt::ControlModifier) {
        if (event.key() == Qt::Key_Home) return Cell{1, 1};
        if (event.key() == Qt::Key_End) return Cell{last, last};
        return std::nullopt;
    }
    if (modifiers != Qt::NoModifier) return std::nullopt;
    switch (event.key()) {
        case Qt::Key_Left:
            return Cell{std::max(c.x - 1, 1), c.y};
        case Qt::Key_Right:
            return Cell{std::min(c.x + 1, last), c.y};
        case Qt::Key_Up:
            return Cell{c.x, std::max(c.y - 1, 1)};
        case Qt::Key_Down:
            return Cell{c.x, std::min(c.y + 1, last)};
        case Qt::Key_Home:
            return Cell{1, c.y};
        case Qt::Key_End:
            return Cell{last, c.y};
        case Qt::Key_PageUp:
            return Cell{c.x, 1};
        case Qt::Key_PageDown:
            return Cell{c.x, last};
        default:
            return std::nullopt;
    }
}

void FieldView::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<Cell> target = cursorTarget(*event)) {
        setCursorCell(*target);
        return;
    }
    Qt::MouseButton button = Qt::NoButton;
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button = Qt::LeftButton;
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            button = Qt::RightButton;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    const Qt::KeyboardModifiers tools = Qt::ShiftModifier | Qt::ControlModifier;
    // Alt and Meta combinations belong to the window and the desktop.
    if ((event->modifiers() & ~(tools | Qt::KeypadModifier)) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key is one press, as a held button is.
    if (!event->isAutoRepeat()) emit cursorPressed(button, event->modifiers() & tools);
}

void FieldView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(rectOfCell(cursor_));
    // Arriving by Tab, the keys act at the cursor: its cell is the current one.
    emit cursorMoved();
    // After the window has said the view took the focus, so the cell is heard last.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus()) announceCursor(this);
        },
        Qt::QueuedConnection);
}

void FieldView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(rectOfCell(cursor_));
}

}  // namespace trellin
