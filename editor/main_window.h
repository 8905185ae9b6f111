#pragma once

#include <QMainWindow>
#include <array>
#include <exception>
#include <optional>
#include <string>

#include "editor/file_dialog.h"
#include "level/geometry.h"
#include "level/map_grid.h"
#include "level/material.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;

namespace trellin {

class Bevel;
class MapView;
class MaterialPalette;
class Prompts;
class Swatch;

// The editor's one window, Form1: the field, the material palette with its swatches, the
// current-cell boxes, the code box and the command buttons. It holds the map being edited
// and runs every user action to its end; errors from an action end up in showError().
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(Prompts& prompts, QWidget* parent = nullptr);
    ~TForm1() override;

    const MapGrid& grid() const { return grid_; }
    Cell currentCell() const { return currentCell_; }
    const FileDialog& saveDialog1() const { return saveDialog1_; }
    const FileDialog& saveDialog2() const { return saveDialog2_; }
    const FileDialog& openDialog1() const { return openDialog1_; }

    // The one place an error reaches the user: the error box, captioned with the program's
    // title.
    void showError(const std::exception& error);

    // The handlers, one per control event.
    void Image1MouseMove(int x, int y);
    void Image1MouseDown(Qt::MouseButton button);
    void Button2Click();  // Save
    void Button3Click();  // Open
    void Button4Click();  // Make level
    void Button1Click();  // Save code
    void BitBtn1Click();  // Generate

private:
    // Runs a handler's body; an exception ends it there and goes to showError(), never
    // through Qt's frames.
    template <typename Body>
    void guarded(Body&& body);

    void createControls();
    void setTabOrder();
    // Draws the tile of palette position `position` into `cell`.
    void drawMaterial(Cell cell, int position);
    // The path chosen in `dialog` as the file services take it; nothing when cancelled.
    std::optional<std::string> choosePath(FileDialog& dialog);

    Prompts& prompts_;
    QString title_;
    MapGrid grid_;
    Cell currentCell_;

    FileDialog saveDialog1_;
    FileDialog saveDialog2_;
    FileDialog openDialog1_;

    QScrollArea* scrollArea_ = nullptr;
    Bevel* bevel1_ = nullptr;
    MapView* image1_ = nullptr;
    MaterialPalette* radioGroup1_ = nullptr;
    std::array<Swatch*, kMaterialCount> swatches_{};
    QLabel* label1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* button3_ = nullptr;
    QTextEdit* memo1_ = nullptr;
    QPushButton* button4_ = nullptr;
    QPlainTextEdit* memo2_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
};

}  // namespace trellin
