// SPDX-License-Identifier: MIT
// The yardstick for the editor's start-up: an empty Qt Widgets window of the editor's size
// and place, and nothing else. With --label it shows one line of text, which is what loads
// the font system.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare");
    window.move(130, 104);
    window.resize(644, 425);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) new QLabel("Bare", &window);
    window.show();
    return QApplication::exec();
}
