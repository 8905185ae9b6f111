// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "editor/commands/command_table.h"
#include "editor/prompts/file_dialog.h"
#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"
#include "level/grid/region.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QUndoStack;

namespace trellin {

class Announcer;
class Bevel;
class CommandKeys;
class FieldDocument;
class FieldEditor;
class FieldView;
class FindingsPanel;
class KeysWindow;
class UnshownTextSetter;
class LevelSession;
class MaterialPalette;
class PlayController;
class PlayPanel;
class Prompts;
class RecoveryKeeper;
class StatusLine;
class Swatch;

// The editor's one window: lays out the field's view, the material palette with its
// swatches, the current-cell boxes, the level code box and the command buttons, and wires
// them to the level's session and the field's editor. It runs the level's commands with their
// dialogs to their end; an error from any command ends it and reaches the user through
// showError(), never through Qt's frames. Closing, and Open, with a changed field or a
// hand-edited code box ask first. Its keys, buttons and menu items run the command table's
// entries (command_table.h) on their targets: the field's editor, this window as the level's
// and as the window's.
class MainWindow : public QMainWindow, public LevelCommands, public WindowCommands {
    Q_OBJECT
public:
    explicit MainWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    LevelSession& session() const { return *session_; }
    FieldDocument& document() const;
    FieldEditor& fieldEditor() const { return *fieldEditor_; }
    // The cell X= and Y= show: the pointer's, or the cell cursor's when that moved last.
    Cell currentCell() const;
    const FileDialog& saveMapDialog() const { return saveMapDialog_; }
    RecoveryKeeper& recovery() const { return *recovery_; }

    FieldView* fieldView() const { return fieldView_; }
    MaterialPalette* materialPalette() const { return palette_; }
    Swatch* swatch(int position) const { return swatches_.at(position); }
    QLineEdit* columnBox() const { return columnBox_; }
    QLineEdit* rowBox() const { return rowBox_; }
    QPushButton* saveMapButton() const { return saveMapButton_; }
    QPushButton* openMapButton() const { return openMapButton_; }
    QPushButton* makeLevelButton() const { return makeLevelButton_; }
    QPushButton* saveCodeButton() const { return saveCodeButton_; }
    QPushButton* segmentsButton() const { return segmentsButton_; }
    // The map text buffer, holding the latest text put there.
    QTextEdit* mapTextBuffer() const;
    QPlainTextEdit* levelCodeBox() const { return levelCodeBox_; }
    // The code box's context menu item that lays its level code on the field.
    QAction* layCodeAction() const { return layCodeAction_; }
    // The Check window; null until the first check.
    FindingsPanel* findingsPanel() const { return findingsPanel_; }
    // The strip under the controls.
    StatusLine* statusLine() const { return statusLine_; }
    // The window listing every key; null until F1 first shows it.
    KeysWindow* keysWindow() const { return keysWindow_; }
    // The Play window and its play; null until the first play.
    PlayPanel* playPanel() const { return playPanel_; }
    PlayController* playController() const { return play_; }

    // The one place an error reaches the user: the error box, captioned with the program's
    // title.
    void showError(const std::exception& error) override;

    // The pointer at the field view's pixel, and presses, as the field's editor takes them
    // (FieldEditor::press), each error reaching showError().
    void trackPointer(int x, int y);
    void pressCell(Cell cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    // A press on the current cell.
    void pressCell(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    // Save and Save code tell whether they wrote the file.
    bool saveMap() override;
    // Open, and Open without its dialog (a map given at start or dropped): each first asks
    // what to do with unsaved work, as closing does.
    void openMap() override;
    void openMap(const QString& path);
    void makeLevelCode() override;
    bool saveLevelCode() override;
    void listSegments() override;
    // Shows the Check window, its cells framed on the field while it is open.
    void checkLevel() override;
    void layLevelCode() override;
    // The code box's menu, at its text cursor.
    void showCodeBoxMenu() override;
    void showKeys() override;
    // Selects the palette's item; the focus follows it when it was in the palette.
    void pickMaterial(int position) override;
    // Play-tests a copy of the field in the Play window, drawn over the field's picture. A
    // press on the field or a change of the field ends play first.
    void playLevel() override;
    bool playing() const override;
    void playMove(Move move) override;
    void restartPlay() override;
    void showWayToWin() override;
    void stepWayToWin() override;
    void endPlay() override;
    // What tells screen readers each command's result.
    Announcer* announcer() const { return announcer_; }
    // At start: offers the newest recovery copy left by an editor that did not close
    // normally (see recovery_offer.h).
    void offerRecovery();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // One dropped local map file is opened as Open opens it; anything else is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs an action's body; an exception ends it there and goes to showError(). Tells
    // whether the body ran to its end.
    template <typename Body>
    bool guarded(Body&& body);

    void createControls();
    void showCurrentCell(Cell cell);
    // Enter in X= or Y=: the cursor to the typed column or row; anything but a number from 1
    // to 20 is refused, told, and the box shows the current cell again.
    void moveCursorToTyped(QLineEdit& box);
    void setTabOrder();
    // Where the window goes: its place in the layout, moved just enough to fit the screen.
    void placeOnScreen();
    // The path chosen in `dialog` as the file services take it; nothing when cancelled.
    std::optional<std::string> choosePath(FileDialog& dialog);
    // Open's work after its dialog, on a path as the file services take it; once an error box
    // about a file that laid cells before its error has closed, says what the field kept of it.
    void openMapFile(const std::string& path);
    // With `byKeyboard`, its first item is the active one, which a screen reader reads: a
    // menu opened from the keyboard is otherwise silent until an arrow key.
    void showCodeBoxMenuAt(const QPoint& position, bool byKeyboard = false);
    // Asks whether to save unsaved work before `action` ("closing", "opening") would lose
    // it, naming the level's file, and saves it if so; tells whether the action may go on.
    bool settleUnsavedWork(const QString& action);
    // Tells once per run that unsaved work cannot be kept, and why.
    void reportRecoveryFailure(const QString& message);

    Prompts& prompts_;
    QString title_;
    LevelSession* session_ = nullptr;
    FieldDocument* document_ = nullptr;
    FieldEditor* fieldEditor_ = nullptr;
    CommandKeys* commands_ = nullptr;
    QAction* layCodeAction_ = nullptr;

    FileDialog saveCodeDialog_;
    FileDialog saveMapDialog_;
    FileDialog openMapDialog_;
    // Goes before the controls it watches (a member, not a child).
    std::unique_ptr<RecoveryKeeper> recovery_;
    bool recoveryFailureTold_ = false;

    QScrollArea* scrollArea_ = nullptr;
    Bevel* fieldFrame_ = nullptr;
    FieldView* fieldView_ = nullptr;
    MaterialPalette* palette_ = nullptr;
    std::array<Swatch*, kMaterialCount> swatches_{};
    QLabel* columnLabel_ = nullptr;
    QLineEdit* columnBox_ = nullptr;
    QLabel* rowLabel_ = nullptr;
    QLineEdit* rowBox_ = nullptr;
    QPushButton* saveMapButton_ = nullptr;
    QPushButton* openMapButton_ = nullptr;
    QTextEdit* mapTextBuffer_ = nullptr;
    // What goes into the buffer: it is filled only once something can read it.
    UnshownTextSetter* mapText_ = nullptr;
    QPushButton* makeLevelButton_ = nullptr;
    QPlainTextEdit* levelCodeBox_ = nullptr;
    QPushButton* saveCodeButton_ = nullptr;
    QPushButton* segmentsButton_ = nullptr;
    FindingsPanel* findingsPanel_ = nullptr;
    PlayController* play_ = nullptr;
    PlayPanel* playPanel_ = nullptr;
    Announcer* announcer_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    KeysWindow* keysWindow_ = nullptr;
};

}  // namespace trellin
