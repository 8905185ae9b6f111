// SPDX-License-Identifier: MIT
#include "editor/icon/program_icon.h"

#include <QImage>
#include <QPixmap>
#include <stdexcept>

namespace trellin {

QIcon programIcon() {
    QIcon icon;
    for (const int size : kProgramIconSizes) {
        const QString path = QStringLiteral(":/trellin/window-icon/%1/program.png").arg(size);
        const QImage image(path);
        if (image.isNull()) throw std::runtime_error("missing icon " + path.toStdString());
        icon.addPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32)));
    }
    return icon;
}

}  // namespace trellin
