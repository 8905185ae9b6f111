// SPDX-License-Identifier: MIT
// The floors of the editor's whole-field steps (editor_floor.cpp).
#pragma once

#include <QString>
#include <memory>

#include "bench/step_runner.h"

namespace trellin::bench {

// All 400 field squares written with one material, the other one each step, and the field
// repainted: the floor of a whole-field fill, its undo and redo, a paste and a flip.
std::unique_ptr<Steps> floorWholeFieldSteps();

// The map files at `first` and `second` read by turns, parsed, their field squares written
// and the field repainted: the floor of Open.
std::unique_ptr<Steps> floorOpenSteps(QString first, QString second);

}  // namespace trellin::bench
