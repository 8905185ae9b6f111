// SPDX-License-Identifier: MIT
// The window's icon, made when the program is built, is the picture the icon code draws.
#include "editor/icon/program_icon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "editor/icon/app_icon.h"

namespace trellin {
namespace {

TEST(ProgramIcon, EachSizeIsTheDrawnPicturePixelForPixel) {
    const QIcon icon = programIcon();
    QList<QSize> sizes;
    for (const int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
        sizes.append(QSize(size, size));
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(shown.size(), QSize(size, size));
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), iconImage(IconKind::Program, size));
    }
    EXPECT_EQ(icon.availableSizes(), sizes);
}

}  // namespace
}  // namespace trellin
