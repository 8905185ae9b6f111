// SPDX-License-Identifier: MIT
#include "editor/prompts/file_kind_icon_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace trellin {

QIcon FileKindIconProvider::icon(IconType type) const { return QFileIconProvider::icon(type); }

QIcon FileKindIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString FileKindIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    // Qt's own guess reads the file when its name is not enough; the name alone is asked here.
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (mime.isDefault() || mime.comment().isEmpty()) return QStringLiteral("File");
    return mime.comment();
}

}  // namespace trellin
