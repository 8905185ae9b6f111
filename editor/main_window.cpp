#include "editor/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include "editor/bevel.h"
#include "editor/code_page_text.h"
#include "editor/enter_clicks_button.h"
#include "editor/field_edit.h"
#include "editor/history_keys.h"
#include "editor/map_view.h"
#include "editor/material_palette.h"
#include "editor/program_title.h"
#include "editor/prompts.h"
#include "editor/swatch.h"
#include "level/error_text.h"
#include "level/level_code.h"
#include "level/map_format.h"
#include "level/map_input.h"
#include "level/safe_save.h"
#include "level/segment_list.h"
#include "level/strokes.h"

namespace trellin {
namespace {

// The window's frame on the desktop the layout was made for: 4-pixel borders and a
// 30-pixel caption around a 644 x 425 client area give the outer 652 x 459.
constexpr QPoint kWindowPosition(130, 104);
constexpr QSize kClientSize(644, 425);
// The controls reach x 619 and y 377; a smaller client area scrolls.
constexpr QSize kControlsExtent(619, 377);

// Where each control sits in the client area, under the name the layout gives it. The
// names are kept as objectNames because the layout is written in them and UI automation
// (and the layout tests) find controls by them; the code itself uses its own names.
struct Placement {
    const char* name;
    QRect geometry;
};
namespace layout {
constexpr Placement kWindow{"Form1", {}};
constexpr Placement kFieldFrame{"Bevel1", {8, 8, 320, 320}};
constexpr Placement kMapView{"Image1", {8, 8, 320, 320}};
constexpr Placement kPalette{"RadioGroup1", {336, 8, 89, 297}};
constexpr Placement kColumnLabel{"Label1", {272, 352, 13, 13}};
constexpr Placement kColumnBox{"Edit1", {288, 344, 49, 21}};
constexpr Placement kRowLabel{"Label2", {336, 320, 13, 13}};
constexpr Placement kRowBox{"Edit2", {352, 312, 57, 21}};
constexpr Placement kSaveMapButton{"Button2", {8, 336, 75, 25}};
constexpr Placement kOpenMapButton{"Button3", {88, 336, 75, 25}};
constexpr Placement kMapTextBuffer{"Memo1", {176, 328, 81, 81}};
constexpr Placement kMakeLevelButton{"Button4", {352, 344, 89, 25}};
constexpr Placement kLevelCodeBox{"Memo2", {448, 16, 169, 337}};
constexpr Placement kSaveCodeButton{"Button1", {520, 352, 99, 25}};
constexpr Placement kSegmentsButton{"BitBtn1", {544, 352, 75, 25}};
// Palette item k at (8, 18 + 27k), 79 x 27, inside the palette.
constexpr QRect paletteItem(int position) { return {8, 18 + 27 * position, 79, 27}; }
// The swatches beside the palette items, in palette order.
constexpr std::array<Placement, kMaterialCount> kSwatches = {{
    {"Image2", {424, 24, 16, 16}},
    {"Image3", {424, 56, 16, 16}},
    {"Image4", {424, 80, 16, 16}},
    {"Image5", {424, 112, 16, 16}},
    {"Image6", {424, 144, 16, 16}},
    {"Image7", {424, 168, 16, 16}},
    {"Image8", {424, 192, 16, 16}},
    {"Image9", {424, 224, 16, 16}},
    {"Image10", {424, 248, 16, 16}},
    {"Image11", {424, 272, 16, 16}},
}};
// The file dialogs' names.
constexpr const char* kSaveCodeDialog = "SaveDialog1";
constexpr const char* kSaveMapDialog = "SaveDialog2";
constexpr const char* kOpenMapDialog = "OpenDialog1";
}  // namespace layout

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
Widget* place(Widget* widget, const Placement& placement) {
    widget->setObjectName(placement.name);
    widget->setGeometry(placement.geometry);
    return widget;
}

QPushButton* makeButton(const QString& text, const Placement& placement, QWidget* parent) {
    auto* button = place(new QPushButton(text, parent), placement);
    button->setAutoDefault(false);
    clickOnEnter(button);
    return button;
}

// Steps the history keeps; the oldest go beyond it. A step of one cell takes a few hundred
// bytes, one of the whole field a few kilobytes.
constexpr int kHistorySteps = 10'000;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one local file a drop carries; nothing for several, a folder or a remote address.
std::optional<QString> droppedMapPath(const QMimeData* data) {
    if (data == nullptr) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
    return path;
}

}  // namespace

MainWindow::MainWindow(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      title_(programTitle(QCoreApplication::applicationFilePath())),
      saveCodeDialog_({layout::kSaveCodeDialog, true, "text file", "*.txt", "txt"}),
      saveMapDialog_({layout::kSaveMapDialog, true, "Trellin file", "*.trq", "trq"}),
      openMapDialog_({layout::kOpenMapDialog, false, "Trellin file", "*.trq", "trq"}) {
    setObjectName(layout::kWindow.name);
    setWindowTitle("Trellin");
    setFont(windowFont());
    history_ = new QUndoStack(this);
    history_->setUndoLimit(kHistorySteps);
    createControls();
    setTabOrder();
    historyKeys_ = new HistoryKeys(this, history_);
    historyKeys_->handOver(columnBox_);
    historyKeys_->handOver(rowBox_);
    historyKeys_->keepFor(levelCodeBox_);
    move(kWindowPosition);
    resize(kClientSize);
    palette_->item(palette_->itemIndex())->setFocus(Qt::OtherFocusReason);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName("ClientArea");
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(scrollArea_);
    auto* client = new QWidget;
    client->setFixedSize(kControlsExtent);
    scrollArea_->setWidget(client);

    // Created back to front: the frame lies under the field.
    fieldFrame_ = place(new Bevel(client), layout::kFieldFrame);
    mapView_ = place(new MapView(client), layout::kMapView);
    connect(mapView_, &MapView::pointerMoved, this, &MainWindow::trackPointer);
    connect(mapView_, &MapView::pressed, this, &MainWindow::pressCell);

    palette_ = place(new MaterialPalette(QString::fromUtf8("Материалы"), client), layout::kPalette);
    for (const Material& m : materials()) {
        palette_->addItem(fromUtf8(m.caption), layout::paletteItem(m.position));
    }
    palette_->setItemIndex(kDefaultPosition);

    for (const Material& m : materials()) {
        auto* swatch = place(new Swatch(client), layout::kSwatches[m.position]);
        // The space material's swatch stays empty until space is first drawn.
        if (m.position != kSpacePosition) swatch->setTile(m.tile);
        swatches_[m.position] = swatch;
    }

    columnLabel_ = place(new QLabel("X=", client), layout::kColumnLabel);
    columnBox_ = place(new QLineEdit(client), layout::kColumnBox);
    rowLabel_ = place(new QLabel("Y=", client), layout::kRowLabel);
    rowBox_ = place(new QLineEdit(client), layout::kRowBox);

    saveMapButton_ = makeButton("Save", layout::kSaveMapButton, client);
    openMapButton_ = makeButton("Open", layout::kOpenMapButton, client);
    connect(saveMapButton_, &QPushButton::clicked, this, &MainWindow::saveMap);
    connect(openMapButton_, &QPushButton::clicked, this, &MainWindow::openMap);

    // The map text buffer is never shown. Save and Open leave the map file's text in it and
    // the segment list is produced into it, where automation that drives the window by its
    // control names reads them. It is a QTextEdit because, hidden, it lays nothing out, where a
    // QPlainTextEdit would spend seconds laying out a megabyte-long line read from a bad file.
    mapTextBuffer_ = place(new QTextEdit(client), layout::kMapTextBuffer);
    mapTextBuffer_->setAcceptRichText(false);
    mapTextBuffer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mapTextBuffer_->hide();

    makeLevelButton_ = makeButton("Make level", layout::kMakeLevelButton, client);
    connect(makeLevelButton_, &QPushButton::clicked, this, &MainWindow::makeLevelCode);

    levelCodeBox_ = place(new QPlainTextEdit(client), layout::kLevelCodeBox);
    levelCodeBox_->setWordWrapMode(QTextOption::WrapAnywhere);
    levelCodeBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    levelCodeBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    levelCodeBox_->setTabChangesFocus(true);
    levelCodeBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(levelCodeBox_, &QWidget::customContextMenuRequested, this,
            &MainWindow::showCodeBoxMenu);
    layCodeAction_ = new QAction("Lay this level code on the field", this);
    connect(layCodeAction_, &QAction::triggered, this, &MainWindow::layLevelCode);

    saveCodeButton_ = makeButton("Save code", layout::kSaveCodeButton, client);
    connect(saveCodeButton_, &QPushButton::clicked, this, &MainWindow::saveLevelCode);
    // The segment list is for scripts that read the window, not an everyday command: its
    // button keeps its place in the layout, hidden, and is clicked by name.
    segmentsButton_ = makeButton(QString::fromUtf8("Сгенерить"), layout::kSegmentsButton, client);
    segmentsButton_->hide();
    connect(segmentsButton_, &QPushButton::clicked, this, &MainWindow::listSegments);

    for (QWidget* passive : std::initializer_list<QWidget*>{fieldFrame_, mapView_, palette_}) {
        passive->setFocusPolicy(Qt::NoFocus);
    }
}

void MainWindow::setTabOrder() {
    // The palette's buttons stay together in the chain; only the selected one takes Tab.
    QList<QWidget*> chain;
    for (int i = 0; i < palette_->count(); ++i) chain.append(palette_->item(i));
    chain.append({columnBox_, rowBox_, saveCodeButton_, saveMapButton_, openMapButton_,
                  levelCodeBox_, makeLevelButton_});
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
    QWidget::setTabOrder(chain.back(), chain.front());
}

template <typename Body>
bool MainWindow::guarded(Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        showError(error);
        return false;
    }
}

void MainWindow::showError(const std::exception& error) {
    prompts_.showError(title_, QString::fromStdString(shownErrorText(error.what())));
}

void MainWindow::trackPointer(int x, int y) {
    guarded([&] {
        currentCell_ = cellOfPoint(x, y);
        columnBox_->setText(QString::number(currentCell_.x));
        rowBox_->setText(QString::number(currentCell_.y));
    });
}

void MainWindow::pressCell(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    guarded([&] {
        int position;
        if (button == Qt::LeftButton) {
            position = palette_->itemIndex();
        } else if (button == Qt::RightButton) {
            position = kSpacePosition;
        } else {
            return;
        }
        const Material& material = materialAt(position);
        const bool shift = modifiers.testFlag(Qt::ShiftModifier);
        const bool control = modifiers.testFlag(Qt::ControlModifier);
        // The tools draw on the field only.
        if ((shift || control) && !inField(currentCell_)) return;
        FieldEdit edit(grid_, *mapView_);
        if (control && !shift) {
            layCells(edit, fillRegion(grid_, currentCell_), material);
            record(edit, "Fill");
        } else if (shift && anchor_) {
            layCells(edit,
                     control ? rectangleCells(*anchor_, currentCell_)
                             : lineCells(*anchor_, currentCell_),
                     material);
            record(edit, control ? "Rectangle" : "Line");
        } else {
            // A plain press draws even where the value is already there.
            edit.touch(currentCell_);
            // A cell off the grid (a press before any movement, or after dragging far out)
            // changes nothing.
            if (!grid_.set(currentCell_.x, currentCell_.y, material.code)) return;
            drawMaterial(currentCell_, material);
            record(edit, "Lay");
        }
        if (inField(currentCell_)) anchor_ = currentCell_;
    });
}

void MainWindow::layCells(FieldEdit& edit, const std::vector<Cell>& cells,
                          const Material& material) {
    for (const Cell cell : cells) {
        if (grid_.at(cell.x, cell.y) == material.code) continue;
        edit.touch(cell);
        grid_.set(cell.x, cell.y, material.code);
        drawMaterial(cell, material);
    }
}

void MainWindow::redrawCell(FieldEdit& edit, Cell cell) {
    if (const Material* material = materialOfCode(grid_.at(cell.x, cell.y))) {
        edit.touch(cell);
        drawMaterial(cell, *material);
    }
}

void MainWindow::record(const FieldEdit& edit, const QString& text) {
    const std::vector<CellChange> changes = edit.changes();
    if (changes.empty()) return;
    history_->push(new GridEditCommand(grid_, *mapView_, changes, text));
}

void MainWindow::drawMaterial(Cell cell, const Material& material) {
    if (material.position == kSpacePosition && !swatches_[kSpacePosition]->hasPicture()) {
        swatches_[kSpacePosition]->setTile(material.tile);
    }
    mapView_->drawTile(cell, material.tile);
}

std::optional<std::string> MainWindow::choosePath(FileDialog& dialog) {
    const std::optional<QString> path = dialog.execute(prompts_);
    if (!path) return std::nullopt;
    return QFile::encodeName(*path).toStdString();
}

bool MainWindow::saveMap() {
    bool saved = false;
    guarded([&] {
        const std::string text = formatMap(grid_);
        mapTextBuffer_->clear();
        mapTextBuffer_->setPlainText(codePageText(text));
        if (const auto path = choosePath(saveMapDialog_)) {
            saveFileSafely(*path, text);
            history_->setClean();
            saved = true;
        }
    });
    return saved;
}

void MainWindow::openMap() {
    guarded([&] {
        if (const auto path = choosePath(openMapDialog_)) readMapFrom(*path);
    });
}

void MainWindow::openMapFile(const QString& path) {
    guarded([&] { readMapFrom(QFile::encodeName(path).toStdString()); });
}

void MainWindow::readMapFrom(const std::string& path) {
    mapTextBuffer_->clear();
    const std::string text = readMapText(path);
    mapTextBuffer_->setPlainText(codePageText(text));
    // One step, also when a bad line stops the reading: it holds the cells changed before
    // that line.
    FieldEdit edit(grid_, *mapView_);
    try {
        parseMap(text, grid_, [this, &edit](int x, int y) { redrawCell(edit, {x, y}); });
    } catch (...) {
        record(edit, "Open");
        throw;
    }
    record(edit, "Open");
    history_->setClean();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedMapPath(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedMapPath(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppedMapPath(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    // Read once the drop has ended: an error box must not hold the file manager's drag open.
    QTimer::singleShot(0, this, [this, path = *path] { openMapFile(path); });
}

void MainWindow::layLevelCode() {
    guarded([&] {
        const MapGrid decoded = decodeLevelCode(codePageBytes(*levelCodeBox_->document()));
        FieldEdit edit(grid_, *mapView_);
        for (int y = 1; y <= MapGrid::kField; ++y) {
            for (int x = 1; x <= MapGrid::kField; ++x) {
                grid_.set(x, y, decoded.at(x, y));
                redrawCell(edit, {x, y});
            }
        }
        record(edit, "Lay level code");
    });
}

void MainWindow::showCodeBoxMenu(const QPoint& position) {
    const std::unique_ptr<QMenu> menu(levelCodeBox_->createStandardContextMenu(position));
    menu->addSeparator();
    menu->addAction(layCodeAction_);
    menu->exec(levelCodeBox_->viewport()->mapToGlobal(position));
}

void MainWindow::makeLevelCode() {
    guarded([&] {
        levelCodeBox_->clear();
        levelCodeBox_->setPlainText(QString::fromStdString(levelCode(grid_)));
        levelCodeBox_->document()->setModified(false);
    });
}

bool MainWindow::saveLevelCode() {
    bool saved = false;
    guarded([&] {
        if (const auto path = choosePath(saveCodeDialog_)) {
            saveFileSafely(*path, codePageBytes(*levelCodeBox_->document()));
            levelCodeBox_->document()->setModified(false);
            saved = true;
        }
    });
    return saved;
}

void MainWindow::listSegments() {
    guarded([&] { mapTextBuffer_->setPlainText(QString::fromStdString(segmentList(grid_))); });
}

bool MainWindow::fieldUnsaved() const { return !history_->isClean(); }

bool MainWindow::codeUnsaved() const {
    // An emptied box holds nothing typed that could be lost.
    const QTextDocument& code = *levelCodeBox_->document();
    return code.isModified() && !code.isEmpty();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const bool field = fieldUnsaved();
    const bool code = codeUnsaved();
    if (!field && !code) {
        event->accept();
        return;
    }
    const QString lost =
        field && code ? "The field has changes that are not saved, and the level code box holds "
                        "text typed by hand that is not saved."
        : field       ? "The field has changes that are not saved."
                      : "The level code box holds text typed by hand that is not saved.";
    switch (prompts_.askToSaveChanges(title_, lost + " Save before closing?")) {
        case CloseAnswer::Discard:
            event->accept();
            return;
        case CloseAnswer::Cancel:
            event->ignore();
            return;
        case CloseAnswer::Save:
            break;
    }
    // A cancelled dialog or a failed save keeps the window, and whatever was not saved.
    if ((field && !saveMap()) || (code && !saveLevelCode())) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace trellin
