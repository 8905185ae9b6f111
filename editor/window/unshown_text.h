// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string_view>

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

}  // namespace trellin
