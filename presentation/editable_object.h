#pragma once
// A level object that the time line switches on and off with a short appear or disappear
// animation, and that the level editor moves, turns and scales.
#include "platform/content/reflect.h"
#include "presentation/animation_data.h"
#include "presentation/combined_mesh.h"
#include "presentation/world_object.h"

namespace cadence {

/// Off (scene object inactive) → appearing → on → disappearing → off. The animators are shared
/// and keep no per-object state: the elapsed time, the y a slide starts from, the scale a growth
/// starts from and the last colour live here. The component's own per-frame update runs only
/// while an animation does (it switches itself off otherwise).
class EditableObject : public ComponentBase<EditableObject, WorldObject> {
  public:
    CADENCE_TYPE(EditableObject);
    Ref<CombinedMesh> combinedMesh;  ///< editor-set; the shared object this one belongs to, or empty
    AnimationData animationData;     ///< editor-set; which animators it uses

    float LastScale() const { return lastScale; }
    float LastPosY() const { return lastPosY; }
    Color LastColor() const { return lastColor; }
    /// Stores the value only; the sprite display is not touched.
    void SetLastColor(Color color) { lastColor = color; }
    bool IsAnimating() const { return animate; }
    /// The direction of the last switch: true appear, false disappear.
    bool IsActivated() const { return activate; }

    /// Switches the object on (true) or off (false) with the configured animation; without an
    /// animator container at once. A switch during an animation restarts from the other
    /// animator's start state.
    void Activate(bool activate);

    // Used by the animators. Positions are world units; the moves put the object at z = 0.
    /// lastColor := (the display's current r, g, b, alpha); gives the display lastColor.
    void InitAlpha(float alpha);
    /// lastColor's alpha := alpha; gives the display lastColor.
    void SetAlpha(float alpha);
    /// Gives the display `color` and records it as lastColor (WorldObject::SetColor only sets
    /// the display).
    void SetColor(Color color);
    /// lastPosY := y + offset, and moves the object there.
    void ApplyPosY(float offset);
    /// Moves the object to (its x, posY, 0).
    void ApplyOffsetPosition(float posY);
    /// lastScale := the x of the current local scale.
    void ApplyScale();
    /// Local scale (scale, scale, 1).
    void SetScale(float scale);

    // Tool operations.
    void Apply(SceneObject& object);
    void Apply(SceneObject& object, CombinedMesh* mesh);

    // Editing operations.
    void DestroyObject() override;
    void MoveX(int direction, float step) override;
    void MoveY(int direction, float step) override;
    void SetPosition(float x, float y) override;
    void SetPosition(Vec2 postion) override;
    void SetRotation(float z) override;
    void Rotate(float angle) override;
    void SetScale(float scaleX, float scaleY) override;

    void Start() override;
    /// While animating: time += frame time, and the animator's state for that time.
    void Update() override;

  private:
    /// Static colliders of the object re-read their place after a move or scale.
    void SyncColliders();

    bool animate = false;
    bool activate = false;
    float time = 0;
    float lastPosY = 0;
    float lastScale = 1;
    Color lastColor = Color::White();
};

}  // namespace cadence
