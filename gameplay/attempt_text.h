#pragma once
// The floating "Attempt N" caption: it stays where it first appeared in the level while the
// camera runs on, and is removed after two seconds.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace cadence {

class RectTransform;

/// Meant for a label under a camera-mode canvas, whose elements have world positions and move
/// with the camera: the label is put back each frame at the world position it had in its first
/// frame (after every component started and the camera took its place).
class AttemptText : public ComponentBase<AttemptText> {
  public:
    CADENCE_TYPE(AttemptText);
    Ref<RectTransform> rectTransform;  ///< the label

    /// Seconds (scaled) until the component's object is destroyed.
    static constexpr float kLifetime = 2;

    void Start() override;
    void LateUpdate() override;

    /// The world position the label is pinned to (valid once it ran a frame).
    Vec3 pinnedPosition() const { return pos; }

  private:
    Sequence DestroyLater();
    /// Brings the label's canvas onto the camera as it stands now, so the pin holds when drawn.
    void PlaceCanvas() const;
    Vec3 pos{};
    bool pinned = false;
};

}  // namespace cadence
