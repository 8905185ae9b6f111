// SPDX-License-Identifier: MIT
#include "editor/prompts/break_hints.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace trellin {
namespace {

// Tests withBreakHints, which puts kBreakHint between the characters of a long stretch that has no
// place to break. The table pins the limit, 30 letters staying whole and 31 getting hints, and
// each case then removes the hints again to show that nothing else changed.
TEST(BreakHintsTest, OnlyLongUnbrokenStretchesGetHintsBetweenWholeCharacters) {
    const QString accented = QString("e\u0301").repeated(40);  // e + combining acute
    // Each of these takes two QChars, and a hint between the halves would destroy the character.
    const QString bold = QString::fromUtf8("𝐀").repeated(40);  // surrogate pairs
    // Pictographs may break between each other already.
    const QString emoji = QString::fromUtf8("😀🇺🇦").repeated(40);
    struct Case {
        QString text;
        QString shown;
    };
    const QString hint{QChar(kBreakHint)};
    const Case cases[] = {
        {"", ""},
        {"Cannot open file /tmp/a.trq", "Cannot open file /tmp/a.trq"},
        {"Stream write error", "Stream write error"},
        {QString(30, 'x') + " end.", QString(30, 'x') + " end."},
        {QString(31, 'x'), QString(31, 'x').split("", Qt::SkipEmptyParts).join(hint)},
        {"'" + QString(35, '7') + "' is not",
         ("'" + QString(35, '7') + "'").split("", Qt::SkipEmptyParts).join(hint) + " is not"},
        {accented, QStringList(40, "e\u0301").join(hint)},
        {bold, QStringList(40, QString::fromUtf8("𝐀")).join(hint)},
        {emoji, emoji},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const QString shown = withBreakHints(c.text);
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString());
        EXPECT_EQ(QString(shown).remove(kBreakHint), c.text);
    }
}

}  // namespace
}  // namespace trellin
