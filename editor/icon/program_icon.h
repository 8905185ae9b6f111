// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <array>

namespace trellin {

// The sizes the window's icon comes in.
inline constexpr std::array kProgramIconSizes{16, 24, 32, 48, 64, 128, 256};

// The program's icon at kProgramIconSizes, for the window and the taskbar: the pictures
// iconImage() draws, drawn when the program is built, so that the start only reads their
// pixels.
// Throws std::runtime_error when a picture is missing from the program.
QIcon programIcon();

}  // namespace trellin
