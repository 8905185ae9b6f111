// SPDX-License-Identifier: MIT
#include "editor/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include "editor/commands/command_keys.h"
#include "editor/commands/command_table.h"
#include "editor/field/announcer.h"
#include "editor/field/field_document.h"
#include "editor/field/field_editor.h"
#include "editor/field/field_view.h"
#include "editor/findings/findings_panel.h"
#include "editor/play/play_controller.h"
#include "editor/play/play_panel.h"
#include "editor/prompts/prompts.h"
#include "editor/recovery/recovery_keeper.h"
#include "editor/recovery/recovery_offer.h"
#include "editor/session/code_page_text.h"
#include "editor/session/level_session.h"
#include "editor/window/bevel.h"
#include "editor/window/comma_wrap_layout.h"
#include "editor/window/enter_clicks_button.h"
#include "editor/window/exact_copy_text_edit.h"
#include "editor/window/keys_window.h"
#include "editor/window/material_palette.h"
#include "editor/window/program_title.h"
#include "editor/window/select_after_focus.h"
#include "editor/window/status_line.h"
#include "editor/window/swatch.h"
#include "editor/window/unshown_text.h"
#include "editor/window/window_layout.h"
#include "level/formats/level_code.h"
#include "level/formats/segment_list.h"
#include "level/recovery/recovery_copy.h"
#include "level/text/error_text.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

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
Widget* place(Widget* widget, const layout::Placement& placement) {
    widget->setObjectName(placement.name);
    widget->setGeometry(placement.geometry);
    return widget;
}

QPushButton* makeButton(std::string_view command, const layout::Placement& placement,
                        QWidget* parent) {
    auto* button = place(new QPushButton(commandOf(command).text, parent), placement);
    button->setAutoDefault(false);
    clickOnEnter(button);
    return button;
}

// Where the caret is among the lines the box shows: "line 2 of 5".
QString caretLineWords(const QPlainTextEdit& box) {
    const QTextCursor caret = box.textCursor();
    int line = 1;
    int lines = 0;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const int count = layout != nullptr ? std::max(1, layout->lineCount()) : 1;
        if (block == caret.block() && layout != nullptr) {
            const QTextLine at = layout->lineForTextPosition(caret.positionInBlock());
            line = lines + (at.isValid() ? at.lineNumber() : 0) + 1;
        }
        lines += count;
    }
    return QString("line %1 of %2").arg(line).arg(lines);
}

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

// A widget that is never shown, kept only for scripts that find it by name. As a window of
// its own that is never created, it stays out of the window's accessibility tree, where a
// hidden child would still be listed. Becoming a window may move it: its place is given again.
void keepOutOfSight(QWidget* widget, const layout::Placement& placement) {
    widget->setWindowFlag(Qt::Window);
    widget->hide();
    place(widget, placement);
}

// A file's name as a listener hears it: the name alone, not its folders.
QString fileWords(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

}  // namespace

MainWindow::MainWindow(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      title_(programTitle(QCoreApplication::applicationFilePath())),
      saveCodeDialog_(
          {layout::kSaveCodeDialog, true, "text file", "*.txt", "txt", "saving the level code"}),
      saveMapDialog_(
          {layout::kSaveMapDialog, true, "Trellin file", "*.trq", "trq", "saving the level"}),
      openMapDialog_(
          {layout::kOpenMapDialog, false, "Trellin file", "*.trq", "trq", "opening a level"}) {
    setObjectName(layout::kWindow.name);
    setWindowTitle("Trellin");
    setFont(windowFont());
    session_ = new LevelSession(this);
    document_ = &session_->field();
    createControls();
    commands_ = new CommandKeys(this, {*fieldEditor_, *this, *this});
    layCodeAction_ = commands_->action("code.lay");
    setTabOrder();
    commands_->setField(fieldView_);
    commands_->addLineBox(columnBox_);
    commands_->addLineBox(rowBox_);
    commands_->setCodeBox(levelCodeBox_);
    recovery_ = std::make_unique<RecoveryKeeper>(*session_, userRecoveryFolder());
    // A restored level's file is the one Save proposes.
    connect(session_, &LevelSession::restored, this, [this](const std::string& source) {
        if (!source.empty()) saveMapDialog_.propose(QFile::decodeName(source.c_str()));
    });
    connect(recovery_.get(), &RecoveryKeeper::failed, this, &MainWindow::reportRecoveryFailure);
    connect(session_, &LevelSession::restored, announcer_,
            [this] { announcer_->say("restored the unsaved level", true); });
    // Below the controls, in the client area's last 48 pixels: the window keeps its size.
    statusLine_ = new StatusLine(*session_, this);
    setStatusBar(statusLine_);
    connect(announcer_, &Announcer::spoken, statusLine_, &StatusLine::showSentence);
    resize(layout::kClientSize);
    placeOnScreen();
    palette_->item(palette_->itemIndex())->setFocus(Qt::OtherFocusReason);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() {
    // Hiding the children below moves the focus, and this window is no longer one to read.
    QObject::disconnect(qApp, &QApplication::focusChanged, announcer_, nullptr);
    // Before the play it ends when hidden.
    delete playPanel_;
}

FieldDocument& MainWindow::document() const { return *document_; }

QTextEdit* MainWindow::mapTextBuffer() const {
    mapText_->flush();
    return mapTextBuffer_;
}

void MainWindow::createControls() {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName("ClientArea");
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(scrollArea_);
    auto* client = new QWidget;
    client->setFixedSize(layout::kControlsExtent);
    scrollArea_->setWidget(client);

    // Created back to front: the frame lies under the field.
    fieldFrame_ = place(new Bevel(client), layout::kFieldFrame);
    fieldView_ = place(new FieldView(*document_, client), layout::kFieldView);
    // No size and no place in the layout: it is heard, never seen.
    announcer_ = new Announcer(client);
    fieldEditor_ = new FieldEditor(
        *document_, *fieldView_, *announcer_, [this] { return palette_->itemIndex(); }, this);
    connect(fieldEditor_, &FieldEditor::currentCellChanged, this, &MainWindow::showCurrentCell);
    // Play is of the field as it was: a press ends it first.
    connect(fieldEditor_, &FieldEditor::pressing, this, &MainWindow::endPlay);
    connect(fieldView_, &FieldView::pointerMoved, this,
            [this](Cell cell) { guarded([&] { fieldEditor_->trackPointer(cell); }); });
    connect(fieldView_, &FieldView::pressed, this,
            qOverload<Cell, Qt::MouseButton, Qt::KeyboardModifiers>(&MainWindow::pressCell));
    connect(fieldView_, &FieldView::cursorPressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                guarded([&] { fieldEditor_->pressAtCursor(button, modifiers); });
            });

    palette_ = place(new MaterialPalette(QString::fromUtf8("Материалы"), client), layout::kPalette);
    for (const Material& m : materials()) {
        palette_->addItem(fromUtf8(m.caption), materialLegend(m.position),
                          layout::paletteItem(m.position));
    }
    palette_->setItemIndex(kDefaultPosition);

    for (const Material& m : materials()) {
        auto* swatch = place(new Swatch(client), layout::kSwatches[m.position]);
        // The space material's swatch stays empty until space is first drawn.
        if (m.position != kSpacePosition) swatch->setTile(m.tile);
        swatch->setAccessibleName(fromUtf8(m.caption));
        swatch->setToolTip(materialLegend(m.position));
        swatch->setAccessibleDescription(materialLegend(m.position));
        swatches_[m.position] = swatch;
    }
    connect(document_, &FieldDocument::spaceFirstDrawn, this,
            [this] { swatches_[kSpacePosition]->setTile(materialAt(kSpacePosition).tile); });

    columnLabel_ = place(new QLabel("X=", client), layout::kColumnLabel);
    columnBox_ = place(new QLineEdit(client), layout::kColumnBox);
    rowLabel_ = place(new QLabel("Y=", client), layout::kRowLabel);
    rowBox_ = place(new QLineEdit(client), layout::kRowBox);
    columnLabel_->setBuddy(columnBox_);
    rowLabel_->setBuddy(rowBox_);
    // A screen reader names a box by its label: the labels say what "X=" and "Y=" mean.
    columnBox_->setAccessibleName("Column");
    rowBox_->setAccessibleName("Row");
    columnLabel_->setAccessibleName("Column");
    rowLabel_->setAccessibleName("Row");
    selectAfterFocus(columnBox_);
    selectAfterFocus(rowBox_);
    connect(columnBox_, &QLineEdit::returnPressed, this,
            [this] { moveCursorToTyped(*columnBox_); });
    connect(rowBox_, &QLineEdit::returnPressed, this, [this] { moveCursorToTyped(*rowBox_); });

    saveMapButton_ = makeButton("file.save", layout::kSaveMapButton, client);
    openMapButton_ = makeButton("file.open", layout::kOpenMapButton, client);
    connect(saveMapButton_, &QPushButton::clicked, this, [this] { commands_->run("file.save"); });
    connect(openMapButton_, &QPushButton::clicked, this, [this] { commands_->run("file.open"); });

    // The map text buffer is never shown. Save and Open leave the map file's text in it and
    // the segment list is produced into it, where automation that drives the window by its
    // control names reads them. It is a QTextEdit because, hidden, it lays nothing out, where a
    // QPlainTextEdit would spend seconds laying out a megabyte-long line read from a bad file.
    mapTextBuffer_ = new QTextEdit(client);
    keepOutOfSight(mapTextBuffer_, layout::kMapTextBuffer);
    mapTextBuffer_->setAcceptRichText(false);
    mapTextBuffer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keepTextUnshown(*mapTextBuffer_);
    mapText_ = new UnshownTextSetter(*mapTextBuffer_);
    // A file that cannot be read leaves no earlier text behind.
    connect(session_, &LevelSession::mapTextRead, this, [this](const std::string& text) {
        if (text.empty()) {
            mapText_->clear();
        } else {
            mapText_->setCodePageText(text);
        }
    });

    makeLevelButton_ = makeButton("code.make", layout::kMakeLevelButton, client);
    connect(makeLevelButton_, &QPushButton::clicked, this, [this] { commands_->run("code.make"); });

    levelCodeBox_ = place(new ExactCopyTextEdit(client), layout::kLevelCodeBox);
    session_->codeText().setDocumentLayout(new CommaWrapLayout(&session_->codeText()));
    levelCodeBox_->setDocument(&session_->codeText());
    levelCodeBox_->setAccessibleName("Level code");
    levelCodeBox_->setWordWrapMode(QTextOption::WrapAnywhere);
    levelCodeBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    levelCodeBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    levelCodeBox_->setTabChangesFocus(true);
    levelCodeBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(levelCodeBox_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showCodeBoxMenuAt(position); });
    // A screen reader reads the caret's line on entering the box, but not which line it is.
    connect(qApp, &QApplication::focusChanged, announcer_, [this](QWidget*, QWidget* now) {
        if (now == levelCodeBox_) announcer_->say(caretLineWords(*levelCodeBox_));
    });

    saveCodeButton_ = makeButton("code.save", layout::kSaveCodeButton, client);
    connect(saveCodeButton_, &QPushButton::clicked, this, [this] { commands_->run("code.save"); });
    // The segment list is for scripts that read the window, not an everyday command: its
    // button keeps its place in the layout, hidden, and is clicked by name.
    segmentsButton_ = makeButton("code.segments", layout::kSegmentsButton, client);
    keepOutOfSight(segmentsButton_, layout::kSegmentsButton);
    connect(segmentsButton_, &QPushButton::clicked, this,
            [this] { commands_->run("code.segments"); });

    for (QWidget* passive : std::initializer_list<QWidget*>{fieldFrame_, palette_}) {
        passive->setFocusPolicy(Qt::NoFocus);
    }
}

void MainWindow::setTabOrder() {
    // The palette's buttons stay together in the chain; only the selected one takes Tab.
    QList<QWidget*> chain;
    for (int i = 0; i < palette_->count(); ++i) chain.append(palette_->item(i));
    chain.append({columnBox_, rowBox_, saveCodeButton_, saveMapButton_, openMapButton_,
                  levelCodeBox_, makeLevelButton_, fieldView_});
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
    guarded([&] { fieldEditor_->trackPointer(fieldView_->cellAt({x, y})); });
}

Cell MainWindow::currentCell() const { return fieldEditor_->currentCell(); }

void MainWindow::showCurrentCell(Cell cell) {
    columnBox_->setText(QString::number(cell.x));
    rowBox_->setText(QString::number(cell.y));
    // Orca reads a line box's line at its caret, and with the caret at the end (as Tab leaves
    // it) Qt's line edit gives that line one character short, "2" for "20": the number is heard
    // whole as the box's description, after its name.
    columnBox_->setAccessibleDescription(columnBox_->text());
    rowBox_->setAccessibleDescription(rowBox_->text());
}

void MainWindow::moveCursorToTyped(QLineEdit& box) {
    const bool column = &box == columnBox_;
    const Cell shown = currentCell();
    bool number = false;
    const int typed = box.text().trimmed().toInt(&number);
    if (!number || typed < 1 || typed > MapGrid::kField) {
        if (shown == Cell{}) {
            box.clear();
        } else {
            showCurrentCell(shown);
        }
        announcer_->say(QString("%1 takes a %2 from 1 to %3")
                            .arg(column ? "X=" : "Y=", column ? "column" : "row")
                            .arg(MapGrid::kField));
        box.selectAll();
        return;
    }
    // The other line is the one shown beside it, or the cursor's before any is shown.
    Cell cell = shown == Cell{} ? fieldEditor_->cursorCell() : shown;
    (column ? cell.x : cell.y) = typed;
    guarded([&] { fieldEditor_->placeCursor(cell); });
    box.selectAll();
}

void MainWindow::pressCell(Cell cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    guarded([&] { fieldEditor_->press(cell, button, modifiers); });
}

void MainWindow::pressCell(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    guarded([&] { fieldEditor_->pressCurrent(button, modifiers); });
}

std::optional<std::string> MainWindow::choosePath(FileDialog& dialog) {
    const std::optional<QString> path = dialog.execute(prompts_);
    if (!path) return std::nullopt;
    return QFile::encodeName(*path).toStdString();
}

bool MainWindow::saveMap() {
    bool saved = false;
    guarded([&] {
        mapText_->setCodePageText(session_->mapText());
        if (const auto path = choosePath(saveMapDialog_)) {
            session_->save(*path);
            announcer_->say("saved " + fileWords(*path), true);
            saved = true;
        }
    });
    return saved;
}

void MainWindow::openMap() {
    std::optional<std::string> path;
    guarded([&] {
        if (settleUnsavedWork("opening another map")) path = choosePath(openMapDialog_);
    });
    if (path) openMapFile(*path);
}

void MainWindow::openMap(const QString& path) {
    bool settled = false;
    guarded([&] { settled = settleUnsavedWork("opening another map"); });
    if (settled) openMapFile(QFile::encodeName(path).toStdString());
}

void MainWindow::openMapFile(const std::string& path) {
    const QUndoStack* history = document_->history();
    const auto newestStep = [history] {
        return history->index() > 0 ? history->command(history->index() - 1) : nullptr;
    };
    const QUndoCommand* before = newestStep();
    if (guarded([&] {
            session_->open(path);
            announcer_->say("opened " + fileWords(path), true);
        })) {
        return;
    }
    // Only a reading stopped part way makes a step; a file that could not be read makes none.
    if (newestStep() == before) return;
    const std::size_t laid = document_->lastLoadedCells();
    // The error box has closed: it named no file and nothing of what the field kept.
    announcer_->say(QString("%1 %2 laid from %3 before the error; undo takes %4 back")
                        .arg(laid)
                        .arg(laid == 1 ? "cell" : "cells")
                        .arg(fileWords(path))
                        .arg(laid == 1 ? "it" : "them"));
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
    // Read once the drop has ended: a question or an error box must not hold the file
    // manager's drag open.
    QTimer::singleShot(0, this, [this, path = *path] { openMap(path); });
}

void MainWindow::layLevelCode() {
    guarded(
        [&] { document_->layField(decodeLevelCode(codePageBytes(*levelCodeBox_->document()))); });
}

void MainWindow::showCodeBoxMenuAt(const QPoint& position, bool byKeyboard) {
    const std::unique_ptr<QMenu> menu(levelCodeBox_->createStandardContextMenu(position));
    menu->addSeparator();
    menu->addAction(layCodeAction_);
    if (byKeyboard) {
        // Once shown: an item made active before is not told to assistive technologies.
        QTimer::singleShot(0, menu.get(), [menu = menu.get()] {
            for (QAction* action : menu->actions()) {
                if (action->isEnabled() && !action->isSeparator()) {
                    menu->setActiveAction(action);
                    break;
                }
            }
        });
    }
    menu->exec(levelCodeBox_->viewport()->mapToGlobal(position));
}

void MainWindow::showKeys() {
    if (keysWindow_ == nullptr) keysWindow_ = new KeysWindow(this);
    keysWindow_->show();
    keysWindow_->raise();
    keysWindow_->activateWindow();
}

void MainWindow::showCodeBoxMenu() {
    showCodeBoxMenuAt(levelCodeBox_->cursorRect().center(), true);
}

void MainWindow::makeLevelCode() {
    guarded([&] {
        const QString code = session_->makeCode();
        announcer_->say(
            QString("level code made, %1 numbers").arg(code.split(',', Qt::SkipEmptyParts).size()));
    });
}

bool MainWindow::saveLevelCode() {
    bool saved = false;
    guarded([&] {
        if (const auto path = choosePath(saveCodeDialog_)) {
            session_->saveCode(*path);
            announcer_->say("saved " + fileWords(*path), true);
            saved = true;
        }
    });
    return saved;
}

void MainWindow::listSegments() {
    guarded(
        [&] { mapText_->setPlainText(QString::fromStdString(segmentList(document_->grid()))); });
}

void MainWindow::checkLevel() {
    guarded([&] {
        if (findingsPanel_ == nullptr) {
            findingsPanel_ = new FindingsPanel(*document_, this);
            connect(findingsPanel_, &FindingsPanel::marksChanged, fieldView_, &FieldView::setMarks);
            connect(findingsPanel_, &FindingsPanel::findingsChanged, announcer_,
                    &Announcer::follow);
            findingsPanel_->setCodeText(
                [this] { return codePageBytes(*levelCodeBox_->document()); });
            connect(levelCodeBox_->document(), &QTextDocument::contentsChanged, findingsPanel_,
                    &FindingsPanel::codeTextChanged);
            connect(findingsPanel_, &FindingsPanel::cellChosen, this,
                    [this](Cell cell, bool focus) {
                        fieldView_->setCursorCell(cell);
                        if (!focus) return;
                        activateWindow();
                        fieldView_->setFocus(Qt::OtherFocusReason);
                    });
        }
        findingsPanel_->check();
    });
}

void MainWindow::playLevel() {
    guarded([&] {
        if (play_ == nullptr) {
            play_ = new PlayController(this);
            playPanel_ = new PlayPanel(*play_, this);
            commands_->setPlayWindow(playPanel_);
            connect(play_, &PlayController::changed, fieldView_,
                    [this] { fieldView_->setPlayOverlay(play_->overlay()); });
            connect(play_, &PlayController::said, announcer_,
                    [this](const QString& sentence) { announcer_->say(sentence); });
            // Play is of the field as it was: any change of it ends play.
            connect(document_, &FieldDocument::cellsChanged, this, [this] { endPlay(); });
        }
        play_->start(document_->grid());
        playPanel_->showBeside();
    });
}

bool MainWindow::playing() const { return play_ != nullptr && play_->running(); }

void MainWindow::playMove(Move move) {
    if (playing()) play_->move(move);
}

void MainWindow::restartPlay() {
    if (playing()) play_->restart();
}

void MainWindow::showWayToWin() {
    if (playing()) play_->showRoute();
}

void MainWindow::stepWayToWin() {
    if (playing()) play_->stepRoute();
}

void MainWindow::endPlay() {
    if (!playing()) return;
    play_->end();
    playPanel_->close();
}

void MainWindow::pickMaterial(int position) {
    const bool focusInPalette = palette_->isAncestorOf(QApplication::focusWidget());
    palette_->setItemIndex(position);
    if (focusInPalette) palette_->item(position)->setFocus(Qt::OtherFocusReason);
    announcer_->say(fromUtf8(materialAt(position).caption) + " picked");
}

bool MainWindow::settleUnsavedWork(const QString& action) {
    const UnsavedWork unsaved = session_->unsavedWork();
    if (!unsaved.any()) return true;
    const QString level =
        session_->sourcePath().empty() ? "A new level" : fileWords(session_->sourcePath());
    switch (prompts_.askToSaveChanges(
        title_, level + ": " + unsaved.text() + " Save before " + action + "?")) {
        case CloseAnswer::Discard:
            return true;
        case CloseAnswer::Cancel:
            return false;
        case CloseAnswer::Save:
            break;
    }
    // A cancelled dialog or a failed save keeps everything, and whatever was not saved.
    return !(unsaved.field && !saveMap()) && !(unsaved.code && !saveLevelCode());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (settleUnsavedWork("closing")) {
        // Nothing is left to recover after a normal close.
        guarded([&] { recovery_->close(); });
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // The controls come first: a window too low for both scrolls no sooner than without the
    // line.
    const bool room =
        height() >= layout::kControlsExtent.height() + statusLine_->sizeHint().height();
    if (room != statusLine_->isVisibleTo(this)) {
        statusLine_->setVisible(room);
        // Now, not at the next layout pass: a window sized once must not show scroll bars.
        layout()->activate();
    }
    QMainWindow::resizeEvent(event);
}

void MainWindow::offerRecovery() {
    guarded([&] { offerRecoveryCopy(*session_, *recovery_, prompts_, title_); });
}

void MainWindow::reportRecoveryFailure(const QString& message) {
    if (recoveryFailureTold_) return;
    recoveryFailureTold_ = true;
    showError(LevelError("Unsaved work cannot be kept for recovery after a crash: " +
                         message.toStdString()));
}

void MainWindow::placeOnScreen() {
    move(layout::kWindowPosition);
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    // The frame is not known before the window is shown: the layout's own frame stands in.
    const QRect available = screen->availableGeometry();
    const QSize outer = layout::kClientSize + QSize(8, 34);
    QPoint place = layout::kWindowPosition;
    place.setX(
        std::max(available.left(), std::min(place.x(), available.right() + 1 - outer.width())));
    place.setY(
        std::max(available.top(), std::min(place.y(), available.bottom() + 1 - outer.height())));
    move(place);
}

}  // namespace trellin
