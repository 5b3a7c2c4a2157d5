#include "gameplay/attempt_text.h"

#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace cadence {

CADENCE_COMPONENT(AttemptText, "AttemptText", Component) {
    t.Field("rectTransform", &AttemptText::rectTransform);
}

void AttemptText::Start() {
    StartSequence(DestroyLater());
}

Sequence AttemptText::DestroyLater() {
    co_await WaitSeconds(kLifetime);
    Engine::Current().Destroy(&gameObject());
}

void AttemptText::PlaceCanvas() const {
    if (Canvas* canvas = rectTransform->FindCanvas()) canvas->DriveRoot(Screen::width(), Screen::height());
}

// After the camera moved this frame (physics steps, Update): the canvas is brought onto it first,
// so the label drawn this frame stands at the pinned place.
void AttemptText::LateUpdate() {
    if (!rectTransform) return;
    PlaceCanvas();
    Transform& label = rectTransform->transform();
    if (!pinned) {
        pos = label.position();
        pinned = true;
        return;
    }
    label.SetPosition(pos);
}

}  // namespace cadence
