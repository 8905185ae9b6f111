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

// A few pixels of the 16-pixel icon as it looks: transparent corners, a white rim, the black
// field with the figure's white arms and the ladder's white rungs at the right.
TEST(ProgramIcon, TheSmallestIconLooksAsItDid) {
    const QRgb clear = qRgba(0, 0, 0, 0);
    const QRgb white = qRgba(255, 255, 255, 255);
    const QRgb black = qRgba(0, 0, 0, 255);
    struct Pixel {
        int x, y;
        QRgb rgba;
    };
    const Pixel pixels[] = {{0, 0, clear},   {15, 15, clear}, {1, 1, white},   {2, 0, white},
                            {2, 1, black},   {5, 2, white},   {2, 4, white},   {4, 4, black},
                            {11, 5, black},  {12, 2, white},  {12, 3, black},  {13, 13, white},
                            {10, 13, white}, {1, 13, black},  {14, 14, white}, {15, 2, white}};
    for (const QImage& image :
         {iconImage(IconKind::Program, 16), programIcon().pixmap(QSize(16, 16)).toImage()}) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (const Pixel& p : pixels) {
            EXPECT_EQ(argb.pixel(p.x, p.y), p.rgba) << p.x << "," << p.y;
        }
    }
}

}  // namespace
}  // namespace trellin
