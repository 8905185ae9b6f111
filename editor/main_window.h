#pragma once

#include <QMainWindow>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "editor/file_dialog.h"
#include "level/geometry.h"
#include "level/map_grid.h"
#include "level/material.h"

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

class Bevel;
class FieldEdit;
class HistoryKeys;
class MapView;
class MaterialPalette;
class Prompts;
class Swatch;

// The editor's one window: the field, the material palette with its swatches, the
// current-cell boxes, the level code box and the command buttons. It holds the map being
// edited and runs every user action to its end; an error from an action ends that action
// and reaches the user through showError(), never through Qt's frames. Every change of the
// grid is one step of the field's history (history()); closing with a changed field or a
// hand-edited code box asks first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    const MapGrid& grid() const { return grid_; }
    Cell currentCell() const { return currentCell_; }
    const FileDialog& saveCodeDialog() const { return saveCodeDialog_; }
    const FileDialog& saveMapDialog() const { return saveMapDialog_; }
    const FileDialog& openMapDialog() const { return openMapDialog_; }

    MapView* mapView() const { return mapView_; }
    MaterialPalette* materialPalette() const { return palette_; }
    Swatch* swatch(int position) const { return swatches_.at(position); }
    QLineEdit* columnBox() const { return columnBox_; }
    QLineEdit* rowBox() const { return rowBox_; }
    QPushButton* saveMapButton() const { return saveMapButton_; }
    QPushButton* openMapButton() const { return openMapButton_; }
    QPushButton* makeLevelButton() const { return makeLevelButton_; }
    QPushButton* saveCodeButton() const { return saveCodeButton_; }
    QPushButton* segmentsButton() const { return segmentsButton_; }
    QTextEdit* mapTextBuffer() const { return mapTextBuffer_; }
    QPlainTextEdit* levelCodeBox() const { return levelCodeBox_; }
    QUndoStack* history() const { return history_; }
    // The code box's context menu item that lays its level code on the field.
    QAction* layCodeAction() const { return layCodeAction_; }
    // The field cell that Shift and Ctrl+Shift presses start from, once there is one.
    std::optional<Cell> anchor() const { return anchor_; }

    // The one place an error reaches the user: the error box, captioned with the program's
    // title.
    void showError(const std::exception& error);

    // The user's actions, one per control event.
    void trackPointer(int x, int y);
    // Without Shift or Ctrl a press lays one cell; Shift draws a line from the anchor,
    // Ctrl+Shift a filled rectangle, Ctrl a flood fill (see strokes.h).
    void pressCell(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    // Save and Save code tell whether they wrote the file.
    bool saveMap();
    void openMap();
    // Open without its dialog: reads the map file at `path` into the grid and the field.
    void openMapFile(const QString& path);
    void makeLevelCode();
    bool saveLevelCode();
    void listSegments();
    void layLevelCode();

protected:
    void closeEvent(QCloseEvent* event) override;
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
    void setTabOrder();
    // Draws the material's tile into `cell`; space's swatch shows from its first drawing on.
    void drawMaterial(Cell cell, const Material& material);
    // The path chosen in `dialog` as the file services take it; nothing when cancelled.
    std::optional<std::string> choosePath(FileDialog& dialog);
    // Open's work after its dialog, on a path as the file services take it.
    void readMapFrom(const std::string& path);
    // Lays `material` on every cell of `cells` that holds another value.
    void layCells(FieldEdit& edit, const std::vector<Cell>& cells, const Material& material);
    // Draws the tile of the value `cell` now holds, if it has one, its square kept in `edit`
    // first; a value without a tile leaves the square as it was.
    void redrawCell(FieldEdit& edit, Cell cell);
    // Pushes the edit's changes as one step of the history, if it changed anything.
    void record(const FieldEdit& edit, const QString& text);
    void showCodeBoxMenu(const QPoint& position);
    // Whether closing now would lose the field or text typed into the code box.
    bool fieldUnsaved() const;
    bool codeUnsaved() const;

    Prompts& prompts_;
    QString title_;
    MapGrid grid_;
    Cell currentCell_;
    std::optional<Cell> anchor_;
    QUndoStack* history_ = nullptr;
    HistoryKeys* historyKeys_ = nullptr;
    QAction* layCodeAction_ = nullptr;

    FileDialog saveCodeDialog_;
    FileDialog saveMapDialog_;
    FileDialog openMapDialog_;

    QScrollArea* scrollArea_ = nullptr;
    Bevel* fieldFrame_ = nullptr;
    MapView* mapView_ = nullptr;
    MaterialPalette* palette_ = nullptr;
    std::array<Swatch*, kMaterialCount> swatches_{};
    QLabel* columnLabel_ = nullptr;
    QLineEdit* columnBox_ = nullptr;
    QLabel* rowLabel_ = nullptr;
    QLineEdit* rowBox_ = nullptr;
    QPushButton* saveMapButton_ = nullptr;
    QPushButton* openMapButton_ = nullptr;
    QTextEdit* mapTextBuffer_ = nullptr;
    QPushButton* makeLevelButton_ = nullptr;
    QPlainTextEdit* levelCodeBox_ = nullptr;
    QPushButton* saveCodeButton_ = nullptr;
    QPushButton* segmentsButton_ = nullptr;
};

}  // namespace trellin
