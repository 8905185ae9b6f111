// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace trellin {

// The program's title, the caption of its error boxes, from the path of the running
// program file: the file name without its folder and without everything from its first
// "." on; the first character keeps its case and the rest is lower-cased.
// "/opt/MyMap.old.exe" gives "Mymap".
QString programTitle(const QString& programPath);

}  // namespace trellin
