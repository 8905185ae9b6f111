// SPDX-License-Identifier: MIT
// trellin-icon-files: a build tool that writes the desktop icons as PNG files, so that the
// installed icons are the pictures the program shows itself.
// Usage: trellin-icon-files OUTPUT_FOLDER SIZE...
// Writes OUTPUT_FOLDER/SIZE/program.png and OUTPUT_FOLDER/SIZE/map-file.png for each size.
#include <QDir>
#include <QString>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/icon/app_icon.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: trellin-icon-files OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    try {
        const QDir out(QString::fromLocal8Bit(argv[1]));
        for (int i = 2; i < argc; ++i) {
            bool ok = false;
            const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
            if (!ok) throw std::invalid_argument("not a size: " + std::string(argv[i]));
            const QString folder = out.filePath(QString::number(size));
            if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create the folders");
            const std::pair<trellin::IconKind, const char*> files[] = {
                {trellin::IconKind::Program, "program.png"},
                {trellin::IconKind::MapFile, "map-file.png"}};
            for (const auto& [kind, name] : files) {
                const QString path = QDir(folder).filePath(name);
                if (!trellin::iconImage(kind, size).save(path, "PNG")) {
                    throw std::runtime_error("cannot write " + path.toStdString());
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "trellin-icon-files: %s\n", error.what());
        return 1;
    }
    return 0;
}
