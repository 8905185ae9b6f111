// SPDX-License-Identifier: MIT
#include "editor/window/program_title.h"

namespace trellin {

QString programTitle(const QString& programPath) {
    QString name = programPath.mid(programPath.lastIndexOf('/') + 1);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    // A first character outside the BMP is a surrogate pair; keep both halves as they are.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

}  // namespace trellin
