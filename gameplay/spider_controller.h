#pragma once
// The spider mode: the square flies a ballistic arc under its own gravity; a press shoots a hook
// along a fixed slanted direction, and when it catches on a surface of the hook layers the square
// swings around the hook point while being drawn toward it, with a line drawn to the point; a
// release lets go. Any contact kills. It moves the character's body itself in every physics step.
#include <string>
#include <vector>

#include "gameplay/game_types.h"
#include "gameplay/tap_input.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/render/line_display.h"

namespace cadence {

class Character;

class SpiderController : public ComponentBase<SpiderController> {
  public:
    CADENCE_TYPE(SpiderController);

    Ref<Character> character;
    /// Names of the layers the hook catches on (the authored layer mask).
    std::vector<std::string> groundMask{"Ground"};
    float angle = 30;         ///< degrees from straight up of the hook's direction; sign from the direction
    float rotateAngle = -50;  ///< degrees the swing velocity is turned from the way to the hook point
    float rotateSpeed = 10;   ///< units/s of the swing, and the speed forward at the start of the mode
    float attractSpeed = 5;   ///< units/s of the pull toward the hook point
    float gravity = -9.81f;   ///< units/s² in free flight
    float rotateInFly = 20;   ///< degrees/s of spin in free flight; sign from the direction
    float rotateInHook = 10;  ///< degrees/s of spin while hooked; sign from the direction

    /// Hook ray's reach, units.
    static constexpr float kHookReach = 100;

    /// Once, when the character is created: the body, the line and the layer mask.
    void Init();
    /// Each time the spider mode becomes the mode (after the line is shown): unhooked, moving
    /// forward at rotateSpeed.
    void OnStart();
    /// Before leaving the mode: unhooked, the line gone.
    void OnEnd();
    /// This frame's tap, from the level's touch surface: a press shoots the hook unless hooked; a
    /// release lets go.
    void TapFrame(const TapInput::Edges& tap);
    /// Shoots the hook: on a hit within kHookReach the square hangs from the hit point.
    void RayCast();

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Read-only state for tools and tests.
    bool IsHooked() const { return isHook; }
    Vec2 hookPoint() const { return anchorPosition; }  ///< world units
    Vec2 moveVector() const { return move_vector; }    ///< units/s
    Vec2 hookDirection() const { return raycastDirection; }
    uint32_t layerMask() const { return mask; }

  private:
    void ApplyDirection();
    bool Alive() const;
    void LeaveFor(GameMode mode);

    Ref<LineDisplay> spiderLine;
    bool isHook = false;
    Ref<PhysicsBody> rb;
    Vec2 raycastDirection{0, 1};
    Vec2 move_vector{};
    Vec2 anchorPosition{};
    Ref<Transform> player;
    float rotZ = 0;
    Vec2 position{};
    uint32_t mask = 0;
};

}  // namespace cadence
