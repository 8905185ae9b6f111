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

// Code page 1251 bytes as text a box can show.
QString codePageText(std::string_view bytes);

}  // namespace trellin
