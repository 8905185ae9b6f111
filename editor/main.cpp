// SPDX-License-Identifier: MIT
// Trellin: the level editor's start. Reads the command line before anything needs a display,
// shows the window, opens the map it was given and runs until the window is closed.
#include <QApplication>
#include <cstdio>

#include "editor/icon/program_icon.h"
#include "editor/prompts/qt_prompts.h"
#include "editor/window/command_line.h"
#include "editor/window/main_window.h"
#include "editor/window/window_start.h"
#include "level/files/save_signals.h"

int main(int argc, char* argv[]) {
    trellin::installSaveSignalHandling();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const trellin::StartRequest request = trellin::readCommandLine(arguments, TRELLIN_VERSION);
    if (request.exitStatus) {
        std::fputs(request.text.toLocal8Bit().constData(),
                   *request.exitStatus == 0 ? stdout : stderr);
        return *request.exitStatus;
    }

    QApplication app(argc, argv);
    // No display name: Qt would add it to every window title, the error box's included.
    QApplication::setApplicationName("trellin");
    QApplication::setApplicationVersion(TRELLIN_VERSION);
    // The Wayland app id and the taskbar's match with the installed desktop entry.
    QGuiApplication::setDesktopFileName(trellin::kApplicationId);

    trellin::QtPrompts prompts;
    trellin::MainWindow window(prompts);
    // Qt hands X the icon of a window created with one twice, about 350 KB each time; given
    // once the window exists, it goes over once, still before the window is shown.
    window.winId();
    QApplication::setWindowIcon(trellin::programIcon());
    trellin::showWindow(window, request.mapPath);
    return QApplication::exec();
}
