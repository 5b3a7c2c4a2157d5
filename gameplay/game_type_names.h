#pragma once
// Names of the shared enumerations as content files write them.
#include "gameplay/game_types.h"
#include "platform/content/declare.h"

namespace cadence {

CADENCE_ENUM(GameMode, {"Run", 0}, {"Fly", 1}, {"Spider", 2}, {"Rotator", 3});
CADENCE_ENUM(MoveDirection, {"Left", -1}, {"Right", 1});
CADENCE_ENUM(GravityDirection, {"Down", 0}, {"Up", 1});
CADENCE_ENUM(JumpType, {"Jump", 0}, {"Boost", 1}, {"GravitySwitcher", 2}, {"GravityJump", 3},
             {"MoveSwitcher", 4}, {"JumpBoostFly", 5});
CADENCE_ENUM(RotatorType, {"Left", 0}, {"Right", 1});

}  // namespace cadence
