// SPDX-License-Identifier: MIT
#include "editor/icon/program_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <stdexcept>
#include <string>

namespace trellin {

QIcon programIcon() {
    QIcon icon;
    for (const int size : kProgramIconSizes) {
        const QResource pixels(QStringLiteral(":/trellin/window-icon/%1/program.argb32").arg(size));
        // Four bytes a pixel and no padding between rows: size 16 needs 16 * 16 * 4 = 1024 bytes.
        const qint64 bytes = qint64{size} * size * 4;
        // The image below borrows these bytes as they lie, so a compressed resource is refused
        // just like a missing one or one of the wrong length.
        if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression ||
            pixels.size() != bytes) {
            throw std::runtime_error("missing icon of size " + std::to_string(size));
        }
        // The pixels in place, as the build drew them: nothing to decode.
        const QImage image(pixels.data(), size, size, size * 4,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace trellin
