// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <string>
#include <string_view>
#include <variant>

class QTextEdit;

namespace trellin {

// Fills a text box that is never shown and is only read back whole, through toPlainText().
// toPlainText() then gives exactly what it gives after box.setPlainText(text), but the
// document holds two blocks, the first line and the rest, with each line end in the rest
// kept as a line separator: a block per line costs Qt far more than the line itself (most
// of a map's Open went there).
// Requires: the box is never shown and nothing reads its blocks, cursor or rich text.
// Throws nothing but std::bad_alloc; leaves the box's type, name and settings untouched.
void setUnshownPlainText(QTextEdit& box, QString text);

// The same for code page 1251 bytes: setUnshownPlainText(box, codePageText(bytes)).
void setUnshownCodePageText(QTextEdit& box, std::string_view bytes);

// Readies a box for setUnshownPlainText(): its text is set to run left to right, which no one
// sees, so that Qt does not scan the whole text for its direction whenever it moves a cursor.
// Requires: the box is never shown.
void keepTextUnshown(QTextEdit& box);

// Puts text into an unshown box (as setUnshownPlainText() and setUnshownCodePageText() do)
// when it can be read, and not before: at once while an assistive technology is active (the
// way automation reads the box, by its name), as soon as one becomes active, and when
// flush() is called, which whoever reads the box directly calls first. Until then only the
// latest text is kept, as it was handed. Made a child of the box, it goes with it.
// Requires: nothing else writes the box, and nothing reads it but through an assistive
// technology or after flush().
class UnshownTextSetter : public QObject, public QAccessible::ActivationObserver {
public:
    explicit UnshownTextSetter(QTextEdit& box);
    ~UnshownTextSetter() override;

    void setPlainText(QString text);
    void setCodePageText(std::string bytes);
    void clear();
    // The box holds the latest text handed.
    void flush();

    void accessibilityActiveChanged(bool active) override;

private:
    QTextEdit& box_;
    // Nothing waiting, a text, the bytes of one, or the box to be emptied.
    struct Empty {};
    std::variant<std::monostate, QString, std::string, Empty> pending_;
};

}  // namespace trellin
