#pragma once
// Enumerations of the level editor.
#include "platform/content/declare.h"

namespace cadence {

/// A side of a block.
enum class Border { Top = 0, Left = 1, Right = 2, Bottom = 3 };
CADENCE_ENUM(Border, {"Top", 0}, {"Left", 1}, {"Right", 2}, {"Bottom", 3});

/// The palette tab a placeable object belongs to.
enum class Tab { Blocks = 0, Spikes = 1 };
CADENCE_ENUM(Tab, {"Blocks", 0}, {"Spikes", 1});

}  // namespace cadence
