#pragma once
// The interface as a whole: pointer routing before the world, ray casts against interface
// elements, selection (keyboard focus), layout passes and drawing over the world.
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace cadence {

class BackAction;
class Canvas;
class Registry;
class Selectable;

/// A control that keys can reach now: enabled, interactable, navigable, and not covered by
/// another element at its middle. `screen` is its box in screen pixels, (x, y) the top left.
struct FocusCandidate {
    Selectable* control = nullptr;
    SceneObject* object = nullptr;
    Rect2 screen{};
    bool reachable = false;
};

/// One element under a screen point.
struct UIRaycastResult {
    SceneObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

/// What the game asks of the interface. All on the main thread.
class UI {
  public:
    /// True when the pointer is over an interface element that takes the pointer (a raycast target
    /// under no group that lets the pointer through), as judged at the start of this frame — before
    /// any component's FixedUpdate or Update, so a world tap handler can ask it the same frame.
    static bool IsPointerOverInterface();
    /// Every interface element that takes the pointer at `screen` (pixels, top-left origin),
    /// topmost first, laid out as things stand now.
    static std::vector<UIRaycastResult> RaycastAll(Vec2 screen);
    /// The selected object (the focused text field, the last pressed control), or nullptr.
    static SceneObject* selected();
    /// Deselects the old object and selects the new one (their Deselect / Select run).
    static void SetSelected(SceneObject* object);
    /// The pointer as the interface last routed it.
    static const PointerEventData& pointer();
    /// Lays out every canvas now for the current screen (layout groups, rectangles, Transforms).
    static void ForceLayout();
    /// Pixels the pointer must travel from its press before a drag begins (default 10).
    static float dragThreshold();
    static void SetDragThreshold(float pixels);
    /// True while the keyboard or a gamepad drives the interface: the focused control wears its
    /// focus ring. A key or button sets it, a pointer press clears it.
    static bool focusVisible();
    /// The control keys would act on now (the selected one when keys can reach it), or nullptr.
    static Selectable* focused();
};

/// Engine system. Frame start (after input): lays out, ray casts the pointer and routes its
/// events (enter/exit, down, up, click, drags, selection), then the keys (focus navigation and
/// the back action, see focus.h). Drawing: an overlay of the renderer (after the world), every
/// root canvas by sortingOrder, then the focus ring. Made by the first canvas enabled.
class UISystem : public EngineSystem {
  public:
    UISystem();
    static UISystem& Get();

    void OnFrameStart() override;
    /// Draws every canvas into target (the renderer's overlay).
    void Draw(const OverlayTarget& target);

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(BackAction& back);
    void Unregister(BackAction& back);
    /// The back action Escape or B would run now (highest priority, then the latest enabled).
    BackAction* CurrentBackAction() const;
    /// Controls keys can reach on a width x height screen, in hierarchy (drawing) order.
    std::vector<FocusCandidate> FocusCandidates(int width, int height);
    bool focusVisible() const { return focusVisible_; }
    void SetFocusVisible(bool visible) { focusVisible_ = visible; }
    /// While above zero the arrow keys belong to the scene (ArrowKeysToScene), not to the focus.
    int arrowKeysTaken = 0;
    /// Root canvases, in drawing order.
    std::vector<Canvas*> SortedCanvases() const;

    // State behind UI::.
    bool PointerOverInterface();
    std::vector<UIRaycastResult> RaycastAll(Vec2 screen, int width, int height);
    void Layout(int width, int height);
    SceneObject* selected() const { return selected_.get(); }
    void SetSelected(SceneObject* object);
    const PointerEventData& pointer() const { return data_; }
    float dragThreshold = 10;

  private:
    void RoutePointer();
    void Navigate();
    void DrawFocusRing(const OverlayTarget& target);
    std::vector<Canvas*> canvases_;
    std::vector<BackAction*> backActions_;
    bool focusVisible_ = false;
    uint64_t serial_ = 0;
    PointerEventData data_;
    std::vector<Ref<SceneObject>> hovered_;
    Ref<SceneObject> clickTarget_;
    Ref<SceneObject> selected_;
    bool over_ = false;
    int64_t overFrame_ = -1;
    bool pressActive_ = false;
    Vec2 lastPosition_{};
    DrawList list_;
    UIMesh mesh_;
};

/// Sends `type` to every active, enabled handler of it on `object` (no bubbling).
void ExecutePointerEvent(SceneObject* object, PointerEventType type, PointerEventData& data);
/// The nearest object from `start` upwards with an active, enabled handler of `type`.
SceneObject* FindPointerHandler(SceneObject* start, PointerEventType type);

/// Registers the interface's component types with the content registry.
void RegisterUIComponents(Registry& registry);

}  // namespace cadence
