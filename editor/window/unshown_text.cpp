// SPDX-License-Identifier: MIT
#include "editor/window/unshown_text.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <utility>

#include "editor/session/code_page_text.h"

namespace trellin {
namespace {

// The characters on which inserting plain text starts a new block (CR LF counts once); each
// reads back as a line feed, as a line separator does.
bool startsBlock(char16_t c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xfdd0 || c == 0xfdd1;
}

// Writes the characters `charOf` gives for [from, end) to `to`, every line end after the
// first as a line separator, and returns where the written text ends. The first line keeps
// a block of its own: the box puts its cursor at the start, and placing it lays out the
// whole block there. `to` may be `from`.
template <typename Unit, typename CharOf>
char16_t* joinLines(const Unit* from, const Unit* const end, char16_t* to, CharOf charOf) {
    bool firstLineEnd = true;
    for (; from != end; ++from) {
        const char16_t c = charOf(*from);
        // Most characters lie between the line ends and the separators.
        if ((c > u'\r' && c < QChar::ParagraphSeparator) || !startsBlock(c)) {
            *to++ = c;
            continue;
        }
        const bool crLf = c == u'\r' && from + 1 != end && charOf(from[1]) == u'\n';
        if (firstLineEnd) {
            firstLineEnd = false;
            *to++ = c;
            if (crLf) *to++ = charOf(*++from);
            continue;
        }
        if (crLf) ++from;
        *to++ = QChar::LineSeparator;
    }
    return to;
}

}  // namespace

void setUnshownPlainText(QTextEdit& box, QString text) {
    auto* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const end =
        joinLines(begin, begin + text.size(), begin, [](char16_t c) { return c; });
    text.truncate(end - begin);
    box.setPlainText(text);
}

void setUnshownCodePageText(QTextEdit& box, std::string_view bytes) {
    setUnshownPlainText(box, codePageText(bytes));
}

void keepTextUnshown(QTextEdit& box) {
    QTextOption option = box.document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    box.document()->setDefaultTextOption(option);
}

UnshownTextSetter::UnshownTextSetter(QTextEdit& box) : QObject(&box), box_(box) {
    QAccessible::installActivationObserver(this);
}

UnshownTextSetter::~UnshownTextSetter() { QAccessible::removeActivationObserver(this); }

void UnshownTextSetter::setPlainText(QString text) {
    pending_ = std::move(text);
    if (QAccessible::isActive()) flush();
}

void UnshownTextSetter::setCodePageText(std::string bytes) {
    pending_ = std::move(bytes);
    if (QAccessible::isActive()) flush();
}

void UnshownTextSetter::clear() {
    pending_ = Empty{};
    if (QAccessible::isActive()) flush();
}

void UnshownTextSetter::flush() {
    auto pending = std::exchange(pending_, std::monostate{});
    if (auto* text = std::get_if<QString>(&pending)) {
        setUnshownPlainText(box_, std::move(*text));
    } else if (const auto* bytes = std::get_if<std::string>(&pending)) {
        setUnshownCodePageText(box_, *bytes);
    } else if (std::holds_alternative<Empty>(pending)) {
        box_.clear();
    }
}

void UnshownTextSetter::accessibilityActiveChanged(bool active) {
    if (active) flush();
}

}  // namespace trellin
