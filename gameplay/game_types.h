#pragma once
// Enumerations shared by the character, its modes and the level (integer values are fixed).

namespace cadence {

enum class GameMode { Run = 0, Fly = 1, Spider = 2, Rotator = 3 };
/// Used as a sign: speeds, spins and offsets are multiplied by it.
enum class MoveDirection { Left = -1, Right = 1 };
enum class GravityDirection { Down = 0, Up = 1 };
enum class JumpType { Jump = 0, Boost = 1, GravitySwitcher = 2, GravityJump = 3, MoveSwitcher = 4, JumpBoostFly = 5 };
enum class RotatorType { Left = 0, Right = 1 };

inline float Sign(MoveDirection d) { return static_cast<float>(static_cast<int>(d)); }

}  // namespace cadence
