// SPDX-License-Identifier: MIT
// The yardstick for the editor's start-up that shows what it shows: the same stock Qt
// widgets in the same places, with the same font, title and captions (the materials' table),
// in a main window of the same size, and none of Trellin's own code behind them.
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>

#include "editor/window/window_layout.h"

namespace {

// Sets the name and geometry from one row of the layout table and hands the widget back with its
// own type, so a call can be chained on it, as `->hide()` is below. The geometry counts from the
// parent's corner, so the widget must already have its parent.
template <typename Widget>
Widget* place(Widget* widget, const trellin::layout::Placement& placement) {
    widget->setObjectName(placement.name);
    widget->setGeometry(placement.geometry);
    return widget;
}

}  // namespace

int main(int argc, char* argv[]) {
    namespace layout = trellin::layout;
    // Must come before any widget; being declared first, it also outlives the window, which owns
    // all the others through their parents.
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Untitled - trellin");
    QFont font;
    font.setFamilies({"DejaVu Sans Condensed", "DejaVu Sans"});
    // In pixels, not points, so the screen's DPI does not change the text's size.
    font.setPixelSize(10);
    font.setHintingPreference(QFont::PreferFullHinting);
    window.setFont(font);

    auto* scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setCentralWidget(scroll);
    auto* client = new QWidget;
    // The scroll area leaves its widget's size alone by default, so a smaller window scrolls this
    // extent instead of squeezing it.
    client->setFixedSize(layout::kControlsExtent);
    scroll->setWidget(client);

    auto* frame = place(new QFrame(client), layout::kFieldFrame);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    // Created after the frame, so it stacks above it where the two overlap.
    place(new QWidget(client), layout::kFieldView);
    auto* palette = place(new QGroupBox(QString::fromUtf8("Материалы"), client), layout::kPalette);
    for (const trellin::Material& m : trellin::materials()) {
        // The caption goes in by pointer and length, so it needs no terminating null.
        auto* item = new QRadioButton(
            QString::fromUtf8(m.caption.data(), static_cast<qsizetype>(m.caption.size())), palette);
        item->setGeometry(layout::paletteItem(m.position));
        // Radio buttons with one parent exclude each other, so just the default position's stays
        // checked.
        item->setChecked(m.position == trellin::kDefaultPosition);
    }
    for (const auto& swatch : layout::kSwatches) place(new QLabel(client), swatch);
    place(new QLabel("X=", client), layout::kColumnLabel);
    place(new QLineEdit(client), layout::kColumnBox);
    place(new QLabel("Y=", client), layout::kRowLabel);
    place(new QLineEdit(client), layout::kRowBox);
    place(new QPushButton("Save", client), layout::kSaveMapButton);
    place(new QPushButton("Open", client), layout::kOpenMapButton);
    // Still built, so its construction counts; a child hidden explicitly stays hidden when the
    // window is shown.
    place(new QTextEdit(client), layout::kMapTextBuffer)->hide();
    place(new QPushButton("Make level", client), layout::kMakeLevelButton);
    place(new QPlainTextEdit(client), layout::kLevelCodeBox);
    place(new QPushButton("Save code", client), layout::kSaveCodeButton);
    place(new QPushButton(QString::fromUtf8("Сгенерить"), client), layout::kSegmentsButton)->hide();

    // Size and position are set before show(), so the window first appears with them.
    window.resize(layout::kClientSize);
    window.move(layout::kWindowPosition);
    window.show();
    return QApplication::exec();
}
