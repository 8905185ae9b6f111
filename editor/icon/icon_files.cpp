// SPDX-License-Identifier: MIT
// trellin-icon-files: a build tool that writes the desktop icons as PNG files, so that the
// installed icons are the pictures the program shows itself.
// Usage: trellin-icon-files [--pixels] OUTPUT_FOLDER SIZE...
// Writes OUTPUT_FOLDER/SIZE/program.png and OUTPUT_FOLDER/SIZE/map-file.png for each size;
// with --pixels, OUTPUT_FOLDER/SIZE/program.argb32 instead: the program's icon as the
// building machine keeps QImage::Format_ARGB32_Premultiplied pixels, rows top first, for the
// program to show without decoding.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/icon/app_icon.h"

int main(int argc, char* argv[]) {
    const bool pixels = argc > 1 && std::string(argv[1]) == "--pixels";
    const int first = pixels ? 2 : 1;
    if (argc < first + 2) {
        std::fputs("usage: trellin-icon-files [--pixels] OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    try {
        const QDir out(QString::fromLocal8Bit(argv[first]));
        for (int i = first + 1; i < argc; ++i) {
            bool ok = false;
            const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
            if (!ok) throw std::invalid_argument("not a size: " + std::string(argv[i]));
            const QString folder = out.filePath(QString::number(size));
            if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create the folders");
            if (pixels) {
                const QImage image = trellin::iconImage(trellin::IconKind::Program, size)
                                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QFile file(QDir(folder).filePath("program.argb32"));
                const auto bytes = static_cast<qint64>(image.sizeInBytes());
                if (!file.open(QIODevice::WriteOnly) ||
                    file.write(reinterpret_cast<const char*>(image.constBits()), bytes) != bytes ||
                    !file.flush()) {
                    throw std::runtime_error("cannot write " + file.fileName().toStdString());
                }
                continue;
            }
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
