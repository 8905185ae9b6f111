// SPDX-License-Identifier: MIT
#include "editor/window/unshown_text.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextEdit>
#include <string>

#include "editor/session/code_page_text.h"
#include "level/text/cp1251.h"

namespace trellin {
namespace {

// Every character on which Qt's plain text insertion or read-back does something of its
// own, and two on which it does nothing.
constexpr char16_t kSpecial[] = {u'\r', u'\n', 0x2028, 0x2029, 0xfdd0, 0xfdd1, 0xa0, u'a', u' '};

std::string shownCodes(const QString& text) {
    std::string out;
    for (const QChar c : text) out += std::to_string(c.unicode()) + " ";
    return out;
}

class UnshownText : public ::testing::Test {
protected:
    UnshownText() { keepTextUnshown(unshown); }

    // The unshown box reads back what a box filled by setPlainText() does.
    void expectReadBackAsPlain(const QString& text) {
        plain.setPlainText(text);
        setUnshownPlainText(unshown, text);
        ASSERT_EQ(unshown.toPlainText(), plain.toPlainText()) << shownCodes(text);
    }

    QTextEdit plain;
    QTextEdit unshown;
};

TEST_F(UnshownText, ReadsBackAsSetPlainTextForEveryShortMixOfSpecialCharacters) {
    constexpr int kKinds = std::size(kSpecial);
    for (int length = 0, count = 1; length <= 5; ++length, count *= kKinds) {
        for (int n = 0; n < count; ++n) {
            QString text;
            for (int i = 0, rest = n; i < length; ++i, rest /= kKinds)
                text += QChar(kSpecial[rest % kKinds]);
            expectReadBackAsPlain(text);
        }
    }
}

TEST_F(UnshownText, AMapsTextAndAMegabyteLineReadBackWhole) {
    QString map;
    for (int n = 0; n < 441; ++n) map += QString::number(n % 13 - 6) + "\r\n";
    expectReadBackAsPlain(map);
    // However many lines it has, the text lies in two blocks: the first line and the rest.
    EXPECT_EQ(unshown.document()->blockCount(), 2);

    const QString longLine = "-2\r\n" + QString(1 << 20, u'9') + "\r\n-2\r\n";
    expectReadBackAsPlain(longLine);
    expectReadBackAsPlain(longLine.chopped(2));
}

TEST_F(UnshownText, CodePageBytesReadBackAsTheirTextSetPlainDoes) {
    // Line ends, a no-break space, a Cyrillic letter and a digit.
    constexpr char kBytes[] = {'\r', '\n', '\xA0', '\xE0', '7'};
    constexpr int kKinds = std::size(kBytes);
    for (int length = 0, count = 1; length <= 5; ++length, count *= kKinds) {
        for (int n = 0; n < count; ++n) {
            std::string bytes;
            for (int i = 0, rest = n; i < length; ++i, rest /= kKinds)
                bytes += kBytes[rest % kKinds];
            plain.setPlainText(codePageText(bytes));
            setUnshownCodePageText(unshown, bytes);
            ASSERT_EQ(unshown.toPlainText(), plain.toPlainText())
                << shownCodes(codePageText(bytes));
        }
    }
}

// The setter fills the box only once something can read it, with the latest text handed:
// when flushed, and as soon as an assistive technology becomes active.
TEST_F(UnshownText, SetterFillsTheBoxWhenItCanBeRead) {
    const bool wasActive = QAccessible::isActive();
    ASSERT_FALSE(wasActive);
    auto* setter = new UnshownTextSetter(unshown);
    setter->setPlainText("first");
    setter->setCodePageText("0\r\n\xC0\r\n");
    EXPECT_EQ(unshown.toPlainText(), QString());
    setter->flush();
    plain.setPlainText(codePageText("0\r\n\xC0\r\n"));
    EXPECT_EQ(unshown.toPlainText(), plain.toPlainText());
    setter->clear();
    setter->flush();
    EXPECT_EQ(unshown.toPlainText(), QString());
    // QAccessible::setActive() tells the observers, as the platform's accessibility does when
    // a client comes; isActive() stays the platform's.
    setter->setPlainText("a\nb");
    QAccessible::setActive(true);
    EXPECT_EQ(unshown.toPlainText(), "a\nb");
    QAccessible::setActive(wasActive);
}

TEST(CodePageText, EveryByteBecomesTheCharacterTheCodePageHasForIt) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\r\n\xC0\x98";
    EXPECT_EQ(codePageText(bytes), QString::fromStdString(cp1251ToUtf8(bytes)));
    EXPECT_EQ(codePageText(""), QString());
}

}  // namespace
}  // namespace trellin
