#include "editor/main_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>

#include "editor/bevel.h"
#include "editor/code_page_text.h"
#include "editor/error_text.h"
#include "editor/map_view.h"
#include "editor/material_palette.h"
#include "editor/program_title.h"
#include "editor/prompts.h"
#include "editor/swatch.h"
#include "level/level_code.h"
#include "level/map_file.h"
#include "level/safe_save.h"
#include "level/segment_list.h"

namespace trellin {
namespace {

// The window's frame on the desktop the layout was made for: 4-pixel borders and a
// 30-pixel caption around a 644 x 425 client area give the outer 652 x 459.
constexpr QPoint kWindowPosition(130, 104);
constexpr QSize kClientSize(644, 425);
// The controls reach x 619 and y 377; a smaller client area scrolls.
constexpr QSize kControlsExtent(619, 377);

// Swatch tops beside the palette items, in palette order.
constexpr std::array<int, kMaterialCount> kSwatchTops = {24,  56,  80,  112, 144,
                                                         168, 192, 224, 248, 272};

QPushButton* makeButton(const QString& name, const QString& text, const QRect& geometry,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// The layout was made for an 8-point font of narrow, 13-pixel lines. DejaVu Sans Condensed
// at 10 pixels, fully hinted, keeps every caption inside its control ("X=" needs all 13
// pixels); DejaVu Sans is the fallback.
QFont windowFont() {
    QFont font;
    font.setFamilies({"DejaVu Sans Condensed", "DejaVu Sans"});
    font.setPixelSize(10);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

template <typename Widget>
Widget* place(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The palette position whose material has `code`; -1 for none.
int positionOfCode(std::int32_t code) {
    for (const Material& m : materials()) {
        if (m.code == code) return m.position;
    }
    return -1;
}

}  // namespace

TForm1::TForm1(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      title_(programTitle(QCoreApplication::applicationFilePath())),
      saveDialog1_({"SaveDialog1", true, "text file", "*.txt", "txt"}),
      saveDialog2_({"SaveDialog2", true, "Trellin file", "*.trq", "trq"}),
      openDialog1_({"OpenDialog1", false, "Trellin file", "*.trq", "trq"}) {
    setObjectName("Form1");
    setWindowTitle("Trellin");
    setFont(windowFont());
    createControls();
    setTabOrder();
    move(kWindowPosition);
    resize(kClientSize);
    radioGroup1_->item(radioGroup1_->itemIndex())->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName("ClientArea");
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(scrollArea_);
    auto* client = new QWidget;
    client->setFixedSize(kControlsExtent);
    scrollArea_->setWidget(client);

    // Created back to front: the bevel lies under the field.
    bevel1_ = place(new Bevel(client), "Bevel1", {8, 8, 320, 320});
    image1_ = place(new MapView(client), "Image1", {8, 8, 320, 320});
    connect(image1_, &MapView::pointerMoved, this, &TForm1::Image1MouseMove);
    connect(image1_, &MapView::pressed, this, &TForm1::Image1MouseDown);

    radioGroup1_ = new MaterialPalette(QString::fromUtf8("Материалы"), client);
    place(radioGroup1_, "RadioGroup1", {336, 8, 89, 297});
    for (const Material& m : materials()) {
        radioGroup1_->addItem(fromUtf8(m.caption), QRect(8, 18 + 27 * m.position, 79, 27));
    }
    radioGroup1_->setItemIndex(kDefaultPosition);

    for (const Material& m : materials()) {
        auto* swatch = place(new Swatch(client), "Image" + QString::number(m.position + 2),
                             {424, kSwatchTops[m.position], 16, 16});
        // The space material has no picture until it is first drawn.
        if (m.code != 0) swatch->setPicture(tileImage(*tileOfCode(m.code)));
        swatches_[m.position] = swatch;
    }

    label1_ = place(new QLabel("X=", client), "Label1", {272, 352, 13, 13});
    edit1_ = place(new QLineEdit(client), "Edit1", {288, 344, 49, 21});
    label2_ = place(new QLabel("Y=", client), "Label2", {336, 320, 13, 13});
    edit2_ = place(new QLineEdit(client), "Edit2", {352, 312, 57, 21});

    button2_ = makeButton("Button2", "Save", {8, 336, 75, 25}, client);
    button3_ = makeButton("Button3", "Open", {88, 336, 75, 25}, client);
    connect(button2_, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &TForm1::Button3Click);

    // The hidden buffer is a QTextEdit: hidden, it lays nothing out, where a QPlainTextEdit
    // would spend seconds laying out a megabyte-long line read from a bad file.
    memo1_ = place(new QTextEdit(client), "Memo1", {176, 328, 81, 81});
    memo1_->setAcceptRichText(false);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->hide();

    button4_ = makeButton("Button4", "Make level", {352, 344, 89, 25}, client);
    connect(button4_, &QPushButton::clicked, this, &TForm1::Button4Click);

    memo2_ = place(new QPlainTextEdit(client), "Memo2", {448, 16, 169, 337});
    memo2_->setWordWrapMode(QTextOption::WrapAnywhere);
    memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo2_->setTabChangesFocus(true);

    button1_ = makeButton("Button1", "Save code", {520, 352, 99, 25}, client);
    connect(button1_, &QPushButton::clicked, this, &TForm1::Button1Click);
    bitBtn1_ = makeButton("BitBtn1", QString::fromUtf8("Сгенерить"), {544, 352, 75, 25}, client);
    bitBtn1_->hide();
    connect(bitBtn1_, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

    for (QWidget* passive : std::initializer_list<QWidget*>{bevel1_, image1_, radioGroup1_}) {
        passive->setFocusPolicy(Qt::NoFocus);
    }
}

void TForm1::setTabOrder() {
    // The palette's buttons stay together in the chain; only the selected one takes Tab.
    QList<QWidget*> chain;
    for (int i = 0; i < radioGroup1_->count(); ++i) chain.append(radioGroup1_->item(i));
    chain.append({edit1_, edit2_, button1_, button2_, button3_, memo2_, button4_});
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
    QWidget::setTabOrder(chain.back(), chain.front());
}

template <typename Body>
void TForm1::guarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TForm1::showError(const std::exception& error) {
    prompts_.showError(title_, errorBoxText(QString::fromUtf8(error.what())));
}

void TForm1::Image1MouseMove(int x, int y) {
    guarded([&] {
        currentCell_ = cellOfPoint(x, y);
        edit1_->setText(QString::number(currentCell_.x));
        edit2_->setText(QString::number(currentCell_.y));
    });
}

void TForm1::Image1MouseDown(Qt::MouseButton button) {
    guarded([&] {
        int position;
        if (button == Qt::LeftButton) {
            position = radioGroup1_->itemIndex();
        } else if (button == Qt::RightButton) {
            position = positionOfCode(0);
        } else {
            return;
        }
        // A cell off the grid (a press before any movement, or after dragging far out)
        // changes nothing.
        if (!grid_.set(currentCell_.x, currentCell_.y, materialAt(position).code)) return;
        drawMaterial(currentCell_, position);
    });
}

void TForm1::drawMaterial(Cell cell, int position) {
    image1_->drawCell(cell, swatches_[position]->pictureForDrawing());
}

std::optional<std::string> TForm1::choosePath(FileDialog& dialog) {
    const std::optional<QString> path = dialog.execute(prompts_);
    if (!path) return std::nullopt;
    return QFile::encodeName(*path).toStdString();
}

void TForm1::Button2Click() {
    guarded([&] {
        const std::string text = mapFileText(grid_);
        memo1_->clear();
        memo1_->setPlainText(codePageText(text));
        if (const auto path = choosePath(saveDialog2_)) saveFileSafely(*path, text);
    });
}

void TForm1::Button3Click() {
    guarded([&] {
        const auto path = choosePath(openDialog1_);
        if (!path) return;
        memo1_->clear();
        const std::string text = loadMapText(*path);
        memo1_->setPlainText(codePageText(text));
        readMapText(text, grid_, [this](int x, int y) {
            const int position = positionOfCode(grid_.at(x, y));
            if (position >= 0) drawMaterial({x, y}, position);
        });
    });
}

void TForm1::Button4Click() {
    guarded([&] {
        memo2_->clear();
        memo2_->setPlainText(QString::fromStdString(levelCode(grid_)));
    });
}

void TForm1::Button1Click() {
    guarded([&] {
        if (const auto path = choosePath(saveDialog1_)) {
            saveFileSafely(*path, codePageBytes(*memo2_->document()));
        }
    });
}

void TForm1::BitBtn1Click() {
    guarded([&] { memo1_->setPlainText(QString::fromStdString(segmentList(grid_))); });
}

}  // namespace trellin
