// Trellin: the level editor's start. Shows the window and runs until it is closed.
#include <QApplication>
#include <cstdio>
#include <string_view>

#include "editor/main_window.h"
#include "editor/qt_prompts.h"
#include "level/save_signals.h"

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so that it needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::fputs("trellin " TRELLIN_VERSION "\n", stdout);
            return 0;
        }
    }
    trellin::installSaveSignalHandling();
    QApplication app(argc, argv);
    trellin::QtPrompts prompts;
    trellin::MainWindow window(prompts);
    window.show();
    return QApplication::exec();
}
