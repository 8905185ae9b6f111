// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QTextDocument;

namespace trellin {

// The text of a text box as the game's files hold it: code page 1251, one byte per
// character, "?" for a character the code page lacks, lines joined by CR LF and nothing
// added after the last one.
std::string codePageBytes(const QTextDocument& document);

// The text of a box exactly as it holds it, each paragraph but the last ended by "\n", as
// setPlainText() takes it back: a no-break space and a line break within a paragraph stay
// what they are, where toPlainText() would make them a space and a "\n".
QString exactText(const QTextDocument& document);

// Code page 1251 bytes as text a box can show.
QString codePageText(std::string_view bytes);

}  // namespace trellin
