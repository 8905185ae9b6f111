// SPDX-License-Identifier: MIT
#pragma once

#include <QFileIconProvider>

namespace trellin {

// Icons and type names for a file dialog, chosen from a file's name and kind (folder, file,
// root) alone. It never opens a file, so a folder of device files (/proc) or one on a stalled
// mount shows at once instead of blocking the window on a read. Throws nothing.
class FileKindIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

}  // namespace trellin
