// Trellin: the level editor's start. Shows the window and runs until it is closed.
#include <QApplication>

#include "editor/main_window.h"
#include "editor/qt_prompts.h"
#include "level/save_signals.h"

int main(int argc, char* argv[]) {
    trellin::installSaveSignalHandling();
    QApplication app(argc, argv);
    trellin::QtPrompts prompts;
    trellin::MainWindow window(prompts);
    window.show();
    return QApplication::exec();
}
