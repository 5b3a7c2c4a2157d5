/*
 * Drives the interface through one recursive canvas walk shared by four jobs: layout, pointer ray
 * casts, the search for controls that keys can reach, and drawing. WalkCanvas prepares a root
 * canvas, and WalkNode goes down its objects settling rectangles, group state and clipping, then
 * hands the results to a Visitor that does the job at hand. Parents are visited before children
 * and canvases in SortedCanvases order, so visiting order is drawing order and ray casts read
 * their hits backwards. Each frame start routes the pointer first and then the keys; press, hover
 * and selection state lives in UISystem between frames.
 */
#include "platform/ui/ui.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_label.h"
#include "platform/content/registry.h"

namespace cadence {

// ---- handler look-up --------------------------------------------------------------------

namespace {
bool HasHandler(const SceneObject& o, PointerEventType type) {
    for (const auto& c : o.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (h && c->isActiveAndEnabled() && h->HandlesPointerEvent(type)) return true;
    }
    return false;
}
}  // namespace

// A null object is ignored. The size is read again on each turn, so a component added by a handler
// during the loop also gets the event if it handles the type.
void ExecutePointerEvent(SceneObject* object, PointerEventType type, PointerEventData& data) {
    if (!object) return;
    const auto& components = object->components();
    // By index: a handler may add components.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (h && c->isActiveAndEnabled() && h->HandlesPointerEvent(type)) h->Dispatch(type, data);
    }
}

// Gives events their bubbling: the search begins at start itself and climbs parents. A press on a
// label inside a button thus finds the button when the label has no handler of that type. Null
// start gives nullptr.
SceneObject* FindPointerHandler(SceneObject* start, PointerEventType type) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler(t->gameObject(), type)) return &t->gameObject();
    }
    return nullptr;
}

// ---- walking a canvas -------------------------------------------------------------------

namespace {

// What an object inherits from its ancestors. It is copied at every level, so a change made for
// one subtree never leaks to its siblings.
struct WalkState {
    Affine2 toScreen;
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    Rect2 clip{};  // screen pixels, (x, y) the top-left corner
};

// The hooks do nothing by default, so a plain Visitor turns the walk into a pure layout pass,
// which is how Layout uses it.
class Visitor {
  public:
    virtual ~Visitor() = default;
    virtual void Element(SceneObject&, Graphic&, const Rect2&, const WalkState&) {}
    virtual void Control(SceneObject&, Selectable&, const Rect2&, const WalkState&) {}
    virtual void AfterChildren(TextField&, const WalkState&) {}
};

// Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and width max(0, -10) = 0.
Rect2 Intersect(const Rect2& a, const Rect2& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Takes the smallest upright box around the four transformed corners, so a 100 x 20 rectangle
// turned by 90 degrees gives a 20 x 100 box. For a rotated element it covers more than the element
// itself.
Rect2 ScreenBox(const Affine2& toScreen, const Rect2& r) {
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 p : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMax()},
                   Vec2{r.xMax(), r.yMin()}}) {
        Vec2 s = toScreen.Apply(p);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect2::MinMax(lo, hi);
}

Affine2 LocalMatrix(const Transform& t) {
    return Affine2::From(
        Affine::TRS(t.localPosition(), Quat::FromEuler(t.localEulerAngles()), t.localScale()));
}

// Lays out and visits one object, then its children. The order matters: the group state must be
// settled before controls refresh, and the layout group must arrange the children before the
// recursion reads their rectangles.
void WalkNode(SceneObject& o, const Rect2& parentRect, const WalkState& parent, bool isRoot,
              Visitor& visitor) {
    // Returning here drops the whole subtree, not just this object.
    if (!o.activeInHierarchy()) return;
    RectTransform* rt = nullptr;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layout = nullptr;
    TextField* field = nullptr;
    bool mask = false;
    for (const auto& c : o.components()) {
        Component* p = c.get();
        // The first RectTransform and the first enabled Graphic win, while for groups, layouts and
        // fields the last enabled one does. The RectTransform test comes before the enabled test,
        // so its enabled flag plays no part.
        if (auto* x = dynamic_cast<RectTransform*>(p)) {
            if (!rt) rt = x;
        } else if (!p->enabled()) {
            continue;
        } else if (auto* g = dynamic_cast<Graphic*>(p)) {
            if (!graphic) graphic = g;
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(p)) {
            group = cg;
        } else if (auto* lg = dynamic_cast<LayoutGroup*>(p)) {
            layout = lg;
        } else if (dynamic_cast<RectMask*>(p)) {
            mask = true;
        } else if (auto* tf = dynamic_cast<TextField*>(p)) {
            field = tf;
        }
    }

    WalkState st = parent;
    Rect2 rect{};
    // The root takes its matrix from RootToScreen, so its own Transform is not multiplied in
    // again. An object without a RectTransform keeps an empty rectangle, and its children are laid
    // out against that.
    if (isRoot) {
        if (rt) rect = LocalRectIn(*rt, {});
    } else {
        if (rt) {
            // Must run before LocalMatrix reads the Transform below, or the matrix would still
            // reflect the previous layout.
            rt->SyncTransform(parentRect);
            rect = LocalRectIn(*rt, parentRect);
        }
        st.toScreen = parent.toScreen * LocalMatrix(o.transform());
    }
    // Nested groups combine: alpha 0.5 inside alpha 0.5 draws at 0.25, and one group that is not
    // interactable switches off everything under it. With ignoreParentGroups the group's own
    // values replace the inherited ones, so the same inner group draws at 0.5.
    if (group) {
        if (group->ignoreParentGroups) {
            st.alpha = group->alpha;
            st.interactable = group->interactable;
            st.blocks = group->blocksRaycasts;
        } else {
            st.alpha *= group->alpha;
            st.interactable = st.interactable && group->interactable;
            st.blocks = st.blocks && group->blocksRaycasts;
        }
    }
    // Controls refresh before the element is visited below, so that whatever Refresh changes is in
    // place when the graphic is drawn.
    for (const auto& c : o.components()) {
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) {
            s->Refresh(st.interactable);
            visitor.Control(o, *s, rect, st);
        }
    }
    const Transform& t = o.transform();
    if (layout) {
        std::vector<RectTransform*> children;
        for (int i = 0; i < t.childCount(); ++i) {
            SceneObject& child = t.GetChild(i)->gameObject();
            // Inactive children are left out of the arrangement and take up no place in it, as are
            // children without a RectTransform.
            if (!child.activeSelf()) continue;
            if (auto* crt = child.GetComponent<RectTransform>()) children.push_back(crt);
        }
        layout->Arrange(rect, children);
    }
    if (graphic) visitor.Element(o, *graphic, rect, st);
    // The mask takes effect after the object's own graphic was visited, so it clips the children
    // but not the object itself. Nested masks intersect, so an inner mask can only narrow the
    // visible area. Clipping uses the upright screen box even when the mask is rotated.
    if (mask) {
        Rect2 box = ScreenBox(st.toScreen, rect);
        st.clip = st.clipped ? Intersect(st.clip, box) : box;
        st.clipped = true;
    }
    for (int i = 0; i < t.childCount(); ++i) WalkNode(t.GetChild(i)->gameObject(), rect, st, false, visitor);
    if (field) visitor.AfterChildren(*field, st);
}

/// Lays out one canvas for a width x height screen and walks it; false when it cannot be shown.
bool WalkCanvas(Canvas& canvas, int width, int height, Visitor& visitor, float* pixelsPerUnit = nullptr) {
    if (!canvas.isActiveAndEnabled()) return false;
    canvas.DriveRoot(width, height);
    WalkState root;
    if (!canvas.RootToScreen(width, height, root.toScreen)) return false;
    // The scale is the length of the pair (a, d), so rotation does not change it: a = 1.2 and d =
    // 1.6 give 2. It is stored before the walk because DrawVisitor reads it while elements are
    // visited.
    if (pixelsPerUnit)
        *pixelsPerUnit = std::sqrt(root.toScreen.a * root.toScreen.a + root.toScreen.d * root.toScreen.d);
    WalkNode(canvas.gameObject(), {}, root, true, visitor);
    return true;
}

// One ray cast target with the matrix and clip it had during the walk. The pointers are plain, so
// a Hit is good only while the scene stays as it was walked.
struct Hit {
    SceneObject* object;
    Graphic* graphic;
    Canvas* canvas;
    Affine2 toScreen;
    Rect2 rect;
    bool clipped;
    Rect2 clip;
};

class HitCollector : public Visitor {
  public:
    std::vector<Hit> hits;
    Canvas* canvas = nullptr;
    // Keeps each target in drawing order without looking at any point, so one walk can answer many
    // point queries, as TopAt does for each control.
    void Element(SceneObject& o, Graphic& g, const Rect2& rect, const WalkState& st) override {
        if (!g.raycastTarget || !st.blocks || !g.isActiveAndEnabled()) return;
        hits.push_back({&o, &g, canvas, st.toScreen, rect, st.clipped, st.clip});
    }
};

// Everything the pointer could hit and every control keys could reach, from one walk.
class FocusCollector : public HitCollector {
  public:
    std::vector<FocusCandidate> controls;
    // The box is cut to the visible part, and a control scrolled wholly out of its mask is dropped
    // here. Candidates start as unreachable, since what covers them may be visited later.
    void Control(SceneObject& o, Selectable& s, const Rect2& rect, const WalkState& st) override {
        if (!st.interactable || !s.IsInteractable() || s.navigation == Navigation::None) return;
        Rect2 box = ScreenBox(st.toScreen, rect);
        if (st.clipped) box = Intersect(box, st.clip);
        if (box.width <= 0 || box.height <= 0) return;
        controls.push_back({&s, &o, box, false});
    }
    /// The topmost element at `screen`, or nullptr.
    SceneObject* TopAt(Vec2 screen) const {
        // Backwards, because the last element visited is drawn on top. The clip is compared in
        // screen pixels, but the rectangle in the element's own space, which keeps the test exact
        // for rotated elements. A matrix without an inverse, such as one with zero scale, cannot
        // be hit.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            if (it->clipped && !it->clip.Contains(screen)) continue;
            Affine2 toLocal;
            if (!it->toScreen.Inverse(toLocal)) continue;
            if (it->rect.Contains(toLocal.Apply(screen))) return it->object;
        }
        return nullptr;
    }
};

bool IsSelfOrBelow(SceneObject* object, SceneObject* ancestor) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == ancestor) return true;
    }
    return false;
}

}  // namespace

// All canvases are walked before any control is judged, because a panel on a later canvas can
// cover a control on an earlier one.
std::vector<FocusCandidate> UISystem::FocusCandidates(int width, int height) {
    FocusCollector collector;
    for (Canvas* c : SortedCanvases()) {
        collector.canvas = c;
        WalkCanvas(*c, width, height, collector);
    }
    for (FocusCandidate& f : collector.controls) {
        // Reachable when a click at its middle would land on it, not on a panel drawn over it.
        const Vec2 middle = f.screen.center();
        // A hit on a child, such as a button's label, counts as the control. A control with no
        // Graphic of its own may have nothing to hit, so it also passes when its middle is empty.
        f.reachable = IsSelfOrBelow(collector.TopAt(middle), f.object) ||
                      (collector.TopAt(middle) == nullptr && !f.object->GetComponent<Graphic>());
    }
    std::vector<FocusCandidate> out;
    for (FocusCandidate& f : collector.controls) {
        if (f.reachable) out.push_back(f);
    }
    return out;
}

// ---- UISystem ---------------------------------------------------------------------------

UISystem::UISystem() {
    // Input must be read before the interface routes it: make sure its system runs first.
    Engine::Current().System<InputSystem>();
    Renderer::Get().AddOverlay([this](const OverlayTarget& target) { Draw(target); }, 1000);
}

UISystem& UISystem::Get() {
    return Engine::Current().System<UISystem>();
}

// Registering twice changes nothing and keeps the old serial. A canvas that was unregistered and
// comes back gets a new, higher serial, so it moves above others with the same sortingOrder.
void UISystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
    canvas.enableSerial_ = ++serial_;
    canvases_.push_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

// Lowest first, so the last canvas is drawn on top. Canvases with (order, serial) of (0, 1), (5,
// 2) and (0, 3) come out as serials 1, 3, 2. Nested canvases are left out, as the walk of their
// root reaches them.
std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (c->isRootCanvas()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

void UISystem::Layout(int width, int height) {
    Visitor none;
    for (Canvas* c : SortedCanvases()) WalkCanvas(*c, width, height, none);
}

// Lays the canvases out as part of the walk, so the answer matches the present state of the scene
// rather than the last drawn frame.
std::vector<UIRaycastResult> UISystem::RaycastAll(Vec2 screen, int width, int height) {
    HitCollector collector;
    for (Canvas* c : SortedCanvases()) {
        collector.canvas = c;
        WalkCanvas(*c, width, height, collector);
    }
    std::vector<UIRaycastResult> out;
    for (auto it = collector.hits.rbegin(); it != collector.hits.rend(); ++it) {
        if (it->clipped && !it->clip.Contains(screen)) continue;
        Affine2 toLocal;
        if (!it->toScreen.Inverse(toLocal)) continue;
        if (!it->rect.Contains(toLocal.Apply(screen))) continue;
        out.push_back({it->object, it->graphic, it->canvas});
    }
    return out;
}

bool UISystem::PointerOverInterface() {
    // At most one ray cast per frame: RoutePointer normally fills over_ for the current frame, and
    // later callers share that answer even if the interface changes meanwhile.
    if (overFrame_ != Time::frameCount()) {
        over_ = !RaycastAll(Input::pointerPosition(), Screen::width(), Screen::height()).empty();
        overFrame_ = Time::frameCount();
    }
    return over_;
}

void UISystem::SetSelected(SceneObject* object) {
    SceneObject* old = selected_.get();
    if (object == old) return;
    // Stored before the events go out, so a handler asking for the selection sees the new object,
    // and one that selects the same object again returns at once. Deselect runs before Select; a
    // null object only deselects.
    selected_ = object;
    if (old) ExecutePointerEvent(old, PointerEventType::Deselect, data_);
    if (object) ExecutePointerEvent(object, PointerEventType::Select, data_);
}

void UISystem::OnFrameStart() {
    RoutePointer();
    Navigate();
}

// Turns this frame's pointer state into events, in the order exit, enter, press, drag, release. A
// press and release within one frame are both handled in a single call.
void UISystem::RoutePointer() {
    const Vec2 pos = Input::pointerPosition();
    const bool down = Input::GetPointerDown();
    const bool up = Input::GetPointerUp();

    auto hits = RaycastAll(pos, Screen::width(), Screen::height());
    SceneObject* top = hits.empty() ? nullptr : hits.front().gameObject;
    over_ = top != nullptr;
    overFrame_ = Time::frameCount();
    // Must be computed before lastPosition_ is overwritten on the next lines.
    data_.delta = pos - lastPosition_;
    data_.position = pos;
    lastPosition_ = pos;
    data_.pointerEnter = top;

    // Enter and exit along the chain from the element under the pointer up to its root.
    std::vector<SceneObject*> chain;
    for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
        chain.push_back(&t->gameObject());
    // The old hover list is compared with the new chain. Moving from button A to its sibling B
    // under panel P turns {A, P} into {B, P}: A exits, B enters and P hears nothing. Exits all go
    // out before the first enter.
    std::vector<Ref<SceneObject>> previous = std::move(hovered_);
    hovered_.clear();
    for (auto& ref : previous) {
        SceneObject* o = ref.get();
        if (o && std::find(chain.begin(), chain.end(), o) == chain.end()) {
            ExecutePointerEvent(o, PointerEventType::PointerExit, data_);
        }
    }
    for (SceneObject* o : chain) {
        bool was = std::any_of(previous.begin(), previous.end(),
                               [o](const Ref<SceneObject>& r) { return r.get() == o; });
        if (!was) ExecutePointerEvent(o, PointerEventType::PointerEnter, data_);
        hovered_.push_back(o);
    }

    if (down) {
        pressActive_ = true;
        data_.pressPosition = pos;
        // Keeps the movement that led up to the press from being sent as a Drag in this same
        // frame.
        data_.delta = {0, 0};
        data_.eligibleForClick = true;
        data_.dragging = false;
        // A press where nothing handles Select finds nullptr and so clears the selection.
        SceneObject* selectable = FindPointerHandler(top, PointerEventType::Select);
        if (selectable != selected_.get()) SetSelected(selectable);
        SceneObject* press = FindPointerHandler(top, PointerEventType::PointerDown);
        if (press) {
            ExecutePointerEvent(press, PointerEventType::PointerDown, data_);
        } else {
            // An object that handles only clicks still becomes the pressed one, otherwise the
            // release below could never match it.
            press = FindPointerHandler(top, PointerEventType::PointerClick);
        }
        data_.pointerPress = press;
        // Found apart from the pressed object, so a press on a button in a draggable list can hold
        // the button as press and the list as drag.
        SceneObject* drag = FindPointerHandler(top, PointerEventType::Drag);
        data_.pointerDrag = drag;
        if (drag) ExecutePointerEvent(drag, PointerEventType::InitializePotentialDrag, data_);
    }

    if (pressActive_) {
        if (SceneObject* drag = data_.pointerDrag.get()) {
            // The distance is measured from the press point, not summed along the path. With the
            // threshold at 10, a press at (100, 100) starts dragging at (106, 108), exactly 10
            // away.
            if (!data_.dragging && Vec2::Distance(pos, data_.pressPosition) >= dragThreshold) {
                ExecutePointerEvent(drag, PointerEventType::BeginDrag, data_);
                data_.dragging = true;
                SceneObject* press = data_.pointerPress.get();
                // When one object is both pressed and dragged it keeps the press, and can still be
                // clicked on release.
                if (press && press != drag) {
                    // The drag takes the pointer from the pressed control: it gets its release, no click.
                    ExecutePointerEvent(press, PointerEventType::PointerUp, data_);
                    data_.eligibleForClick = false;
                    data_.pointerPress = nullptr;
                }
            }
            // Sent only in frames where the pointer moved, including the one that began the drag.
            if (data_.dragging && data_.delta != Vec2{0, 0})
                ExecutePointerEvent(drag, PointerEventType::Drag, data_);
        }
    }

    if (up && pressActive_) {
        pressActive_ = false;
        SceneObject* press = data_.pointerPress.get();
        if (press) ExecutePointerEvent(press, PointerEventType::PointerUp, data_);
        // Looked up again under the release point: sliding off a button before letting go gives it
        // PointerUp but no click, while coming back onto it still clicks.
        SceneObject* clickHandler = FindPointerHandler(top, PointerEventType::PointerClick);
        if (press && press == clickHandler && data_.eligibleForClick) {
            ++data_.clickCount;
            ExecutePointerEvent(press, PointerEventType::PointerClick, data_);
        }
        if (data_.dragging) {
            if (SceneObject* drag = data_.pointerDrag.get())
                ExecutePointerEvent(drag, PointerEventType::EndDrag, data_);
        }
        // Cleared last, so the PointerUp, PointerClick and EndDrag handlers can still read who was
        // pressed or dragged.
        data_.pointerPress = nullptr;
        data_.pointerDrag = nullptr;
        data_.dragging = false;
        data_.eligibleForClick = false;
    }
}

// ---- drawing ----------------------------------------------------------------------------

namespace {

// Collects triangles in the shared list and submits them when the clip changes or at Finish. One
// instance serves all canvases of a frame.
class DrawVisitor : public Visitor {
  public:
    DrawVisitor(DrawList& list, UIMesh& mesh, SDL_Renderer* renderer)
        : list_(list), mesh_(mesh), renderer_(renderer) {}
    float pixelsPerUnit = 1;

    void Element(SceneObject&, Graphic& g, const Rect2& rect, const WalkState& st) override {
        mesh_.Clear();
        g.PopulateMesh(rect, MeshContext{pixelsPerUnit}, mesh_);
        // The matrix is remembered so that AfterChildren can put the caret in the label's space.
        drawn_.push_back({&g, st.toScreen});
        Emit(g.mainTexture(), mesh_, g.tint(), st, dynamic_cast<TextLabel*>(&g) != nullptr);
    }

    // Runs after the field's children so the caret lies over the text. It takes the label's matrix
    // but the field's alpha and clip; a label that was not drawn in this pass gets no caret.
    void AfterChildren(TextField& field, const WalkState& st) override {
        Rect2 caret;
        TextLabel* label = field.textComponent.get();
        if (!label || !field.CaretRect(caret)) return;
        for (const auto& [graphic, toScreen] : drawn_) {
            if (graphic != label) continue;
            mesh_.Clear();
            mesh_.AddQuad(caret, {0, 0}, {1, 1}, field.caretColor);
            WalkState at = st;
            at.toScreen = toScreen;
            Emit(nullptr, mesh_, Color::White(), at, false);
            return;
        }
    }

    // Must follow the last canvas, or the triangles still queued would not appear. Clearing the
    // clip keeps it from cutting off what is drawn next, such as the focus ring.
    void Finish() {
        Flush();
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
    }

  private:
    void Flush() {
        list_.Submit(renderer_);
        list_.Clear();
    }

    void SetClip(const WalkState& st) {
        const bool same = st.clipped == clipOn_ && (!st.clipped || st.clip == clip_);
        if (same) return;
        // Triangles already queued belong to the old clip, so they must be submitted before it
        // changes.
        Flush();
        clipOn_ = st.clipped;
        clip_ = st.clip;
        if (clipOn_) {
            // Rounded outwards so that partly covered pixels stay visible: a clip from 10.4 to
            // 20.2 starts at 10 and is 21 - 10 = 11 wide.
            SDL_Rect r{static_cast<int>(std::floor(clip_.x)), static_cast<int>(std::floor(clip_.y)), 0, 0};
            r.w = std::max(0, static_cast<int>(std::ceil(clip_.xMax())) - r.x);
            r.h = std::max(0, static_cast<int>(std::ceil(clip_.yMax())) - r.y);
            if (r.w == 0 || r.h == 0)
                r = {-1, -1, 1, 1};  // nothing visible (an empty rect would clip nothing)
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
    }

    void Emit(Texture* texture, const UIMesh& mesh, Color tint, const WalkState& st, bool snap) {
        if (mesh.indices.empty()) return;
        SetClip(st);
        vertices_.clear();
        Vec2 shift{0, 0};
        if (snap) {
            // Text textures are drawn pixel for pixel: put the block on whole pixels.
            Vec2 first = st.toScreen.Apply(mesh.vertices.front().position);
            // The whole block moves by one offset, so its shape is kept: a first corner at (10.3,
            // 20.7) shifts by (-0.3, 0.3) to (10, 21).
            shift = {std::round(first.x) - first.x, std::round(first.y) - first.y};
        }
        for (const UIVertex& v : mesh.vertices) {
            Vec2 p = st.toScreen.Apply(v.position) + shift;
            Color c = v.color * tint;
            // Group fading goes into the vertices, so elements with different alpha need no change
            // of draw state.
            c.a *= st.alpha;
            vertices_.push_back({p.x, p.y, Color32::From(c), v.uv.x, v.uv.y});
        }
        list_.SetState(texture, BlendMode::Alpha);
        list_.AddTriangles(vertices_.data(), vertices_.size(), mesh.indices.data(), mesh.indices.size());
    }

    DrawList& list_;
    UIMesh& mesh_;
    SDL_Renderer* renderer_;
    std::vector<Vertex> vertices_;
    std::vector<std::pair<const Graphic*, Affine2>> drawn_;
    bool clipOn_ = false;
    Rect2 clip_{};
};

}  // namespace

// The focus ring comes after Finish, so it lies over every canvas and is not clipped by a mask.
void UISystem::Draw(const OverlayTarget& target) {
    if (!target.renderer) return;
    list_.Clear();
    DrawVisitor visitor(list_, mesh_, target.renderer);
    for (Canvas* c : SortedCanvases())
        WalkCanvas(*c, target.width, target.height, visitor, &visitor.pixelsPerUnit);
    visitor.Finish();
    DrawFocusRing(target);
}

// ---- UI ---------------------------------------------------------------------------------

bool UI::IsPointerOverInterface() {
    // The queries here use FindSystem and fall back to a neutral answer when there is no
    // interface, while the setters go through UISystem::Get.
    if (auto* s = Engine::Current().FindSystem<UISystem>()) return s->PointerOverInterface();
    return false;
}

std::vector<UIRaycastResult> UI::RaycastAll(Vec2 screen) {
    if (auto* s = Engine::Current().FindSystem<UISystem>())
        return s->RaycastAll(screen, Screen::width(), Screen::height());
    return {};
}

SceneObject* UI::selected() {
    auto* s = Engine::Current().FindSystem<UISystem>();
    return s ? s->selected() : nullptr;
}

void UI::SetSelected(SceneObject* object) {
    UISystem::Get().SetSelected(object);
}

const PointerEventData& UI::pointer() {
    // Static because a reference is returned, which must stay valid when there is no system.
    static const PointerEventData none;
    auto* s = Engine::Current().FindSystem<UISystem>();
    return s ? s->pointer() : none;
}

void UI::ForceLayout() {
    if (auto* s = Engine::Current().FindSystem<UISystem>()) s->Layout(Screen::width(), Screen::height());
}

float UI::dragThreshold() {
    auto* s = Engine::Current().FindSystem<UISystem>();
    return s ? s->dragThreshold : 10.0f;
}

void UI::SetDragThreshold(float pixels) {
    UISystem::Get().dragThreshold = pixels;
}

}  // namespace cadence
