// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace trellin {

// The desktop identity the program shares with its desktop entry, metainfo and icons.
inline constexpr const char* kApplicationId = "io.github.trellin.Trellin";

// What the editor's command line asks for: the window, with a map file to open in it, or a
// text to print and an exit status, with no window at all.
struct StartRequest {
    std::optional<QString> mapPath;  // the window's map, when it is to open one
    std::optional<int> exitStatus;   // set: print `text` and end with this status
    QString text;                    // for standard output on status 0, else standard error
};

// Every key and pointer action, by section, as --help lists them and the keys window shows
// them.
QString keysHelpText();

// Reads `arguments` (the program's name first): `trellin [MAP]`, `--help`, `--version`.
// Needs no application object and no display. A usage error gives status 2 with its reason
// and the usage line. Throws nothing.
StartRequest readCommandLine(const QStringList& arguments, const QString& version);

}  // namespace trellin
