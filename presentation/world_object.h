#pragma once
// The base of every placeable level object: its own scene object, transform and sprite display,
// and the eight editing operations the level editor and its command history call.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
// Complete type: copies (instantiation) copy the handle.
#include "platform/render/sprite_display.h"

namespace cadence {

/// Abstract. `_gameObject`, `_transform` and `spriteRenderer` are editor-set on the object's
/// template; left empty they stand for the component's own object, its transform and its first
/// sprite display. Positions are world units, angles degrees about z (positive counter-clockwise).
class WorldObject : public Component {
  public:
    CADENCE_TYPE(WorldObject);
    int id = 0;  ///< editor-set; no editing operation reads it
    Ref<SceneObject> _gameObject;
    Ref<Transform> _transform;
    Ref<SpriteDisplay> spriteRenderer;

    /// Gives the sprite display this colour and nothing else (no display: nothing happens).
    void SetColor(Color color);

    /// Removes the object's scene object (at the end of the frame).
    virtual void DestroyObject() = 0;
    /// Moves by (direction × step, 0) units.
    virtual void MoveX(int direction, float step) = 0;
    /// Moves by (0, direction × step) units.
    virtual void MoveY(int direction, float step) = 0;
    /// Places the object at (x, y, 0), world units.
    virtual void SetPosition(float x, float y) = 0;
    virtual void SetPosition(Vec2 postion) = 0;
    /// Sets the Euler angles to (0, 0, z) degrees.
    virtual void SetRotation(float z) = 0;
    /// Turns by angle degrees about z.
    virtual void Rotate(float angle) = 0;
    /// Sets the local scale to (scaleX, scaleY, 1).
    virtual void SetScale(float scaleX, float scaleY) = 0;

    /// The object the operations act on: `_gameObject`, or the component's own.
    SceneObject& Object() const;
    Transform& Place() const;
    /// `spriteRenderer`, or the object's first sprite display (then kept in `spriteRenderer`);
    /// nullptr when it has none.
    SpriteDisplay* Sprite();
};

}  // namespace cadence
