/*
 * Moves the interface's focus by keys and gamepad, runs "back" and draws the ring around the
 * focused control. UISystem::Navigate reads the presses into one NavKeys, offers "back" first,
 * then looks the selected object up in a freshly built candidate list and places the focus,
 * submits, tabs or moves by geometry. The functions in focus work on screen boxes (y down); those
 * that choose return pointers into the caller's vector, which must outlive them. focusVisible_
 * links input to drawing: keys set it, a pointer press clears it.
 */
#include "platform/ui/focus.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_field.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(BackAction, "BackAction", Component) {
    t.Field("button", &BackAction::button);
    t.Field("onBack", &BackAction::onBack);
    t.Field("priority", &BackAction::priority);
    t.Operation("Back", &BackAction::Back);
}

// A button that is set decides alone: while it is inactive neither it nor onBack runs, because
// onBack is kept for a BackAction without a button.
void BackAction::Back() {
    if (Button* b = button.get(); b && b->isActiveAndEnabled()) {
        b->Press();
        return;
    }
    if (!button) onBack.Invoke();
}

CADENCE_COMPONENT(ArrowKeysToScene, "ArrowKeysToScene", Component) {}

// A count, not a flag: with two of these enabled, the arrows go back to moving the focus only when
// both are disabled.
void ArrowKeysToScene::OnEnable() { UISystem::Get().arrowKeysTaken += 1; }

void ArrowKeysToScene::OnDisable() {
    if (auto* ui = Engine::Current().FindSystem<UISystem>()) ui->arrowKeysTaken -= 1;
}

void BackAction::OnEnable() {
    UISystem::Get().Register(*this);
}

void BackAction::OnDisable() {
    // backActions_ holds plain pointers, so leaving the list here keeps CurrentBackAction from
    // reading a component destroyed later.
    if (auto* ui = Engine::Current().FindSystem<UISystem>()) ui->Unregister(*this);
}

// ---- choosing -----------------------------------------------------------------------------------

namespace focus {

// Sorts by middle height, cuts the list into rows and sorts each row by x. A row is measured from
// its topmost box, so it cannot drift downwards: with boxes 40 high and middles at 100, 115 and
// 125 the tolerance is 20, so 115 joins 100, but 125 starts a new row although it is only 10 below
// its neighbour.
std::vector<const FocusCandidate*> ReadingOrder(const std::vector<FocusCandidate>& candidates) {
    std::vector<const FocusCandidate*> byY;
    for (const FocusCandidate& c : candidates) byY.push_back(&c);
    std::stable_sort(byY.begin(), byY.end(), [](const FocusCandidate* a, const FocusCandidate* b) {
        return a->screen.center().y < b->screen.center().y;
    });
    std::vector<const FocusCandidate*> out;
    size_t rowStart = 0;
    // Runs one step past the end to flush the last row; the size test comes first so that byY[i]
    // is not read there. An empty list gives an empty result.
    for (size_t i = 0; i <= byY.size(); ++i) {
        const bool endRow = i == byY.size() || [&] {
            const FocusCandidate* first = byY[rowStart];
            const float tolerance = 0.5f * std::min(first->screen.height, byY[i]->screen.height);
            return byY[i]->screen.center().y - first->screen.center().y > tolerance;
        }();
        if (!endRow) continue;
        std::stable_sort(byY.begin() + static_cast<long>(rowStart), byY.begin() + static_cast<long>(i),
                         [](const FocusCandidate* a, const FocusCandidate* b) {
                             return a->screen.center().x < b->screen.center().x;
                         });
        out.insert(out.end(), byY.begin() + static_cast<long>(rowStart), byY.begin() + static_cast<long>(i));
        rowStart = i;
    }
    return out;
}

// The lowest score wins. Going right from a box 40 high, a control 100 pixels straight ahead
// scores 100; one of the same height 60 to the right and 80 down has a gap of 40 and scores 60 +
// 80 + 8 = 148, so the farther one is taken.
const FocusCandidate* InDirection(const std::vector<FocusCandidate>& candidates, const FocusCandidate& from,
                                  int dx, int dy) {
    const Vec2 origin = from.screen.center();
    const FocusCandidate* best = nullptr;
    float bestScore = INFINITY;
    for (const FocusCandidate& c : candidates) {
        if (c.object == from.object) continue;
        const Vec2 v = c.screen.center() - origin;
        const float along = v.x * static_cast<float>(dx) + v.y * static_cast<float>(dy);
        // Middles level within half a pixel do not count as lying that way, so rounding alone
        // gives a column of controls no sideways neighbour.
        if (along <= 0.5f) continue;
        // The gap across the way between the two boxes (0 when they overlap across it).
        float gap;
        if (dx != 0) {
            gap = std::max({0.0f, c.screen.yMin() - from.screen.yMax(), from.screen.yMin() - c.screen.yMax()});
        } else {
            gap = std::max({0.0f, c.screen.xMin() - from.screen.xMax(), from.screen.xMin() - c.screen.xMax()});
        }
        const float across = std::fabs(dx != 0 ? v.y : v.x);
        // The small share of `across` separates boxes that all overlap the way (gap 0) in favour
        // of the better aligned one.
        const float score = along + 2 * gap + 0.1f * across;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best;
}

namespace {

// The outline of `box` grown by `grow`, corners of radius `radius + grow`, clockwise from the
// top-left corner's start; the same number of points for every `grow`.
void Outline(const Rect2& box, float radius, float grow, std::vector<Vec2>& out) {
    // Nine points for each corner, 36 in all. Band pairs two outlines point by point, so this
    // count must not depend on `grow`.
    constexpr int kSteps = 8;
    out.clear();
    const float r = std::max(0.0f, radius + grow);
    const float x0 = box.xMin() + radius, x1 = box.xMax() - radius;
    const float y0 = box.yMin() + radius, y1 = box.yMax() - radius;
    const Vec2 centres[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float starts[4] = {180, 270, 0, 90};  // screen angles, y down
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kSteps; ++i) {
            const float a = (starts[corner] + 90.0f * static_cast<float>(i) / kSteps) * kDeg2Rad;
            out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
}

// Joins two outlines of equal length into a closed strip. Inner and outer points alternate, so
// point i sits at base + 2i and base + 2i + 1; `base` lets several bands share one mesh, and the
// modulo joins the last point to the first.
void Band(const std::vector<Vec2>& inner, const std::vector<Vec2>& outer, Color innerColor, Color outerColor,
          std::vector<Vertex>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    const Color32 ci = Color32::From(innerColor), co = Color32::From(outerColor);
    for (size_t i = 0; i < inner.size(); ++i) {
        vertices.push_back({inner[i].x, inner[i].y, ci, 0, 0});
        vertices.push_back({outer[i].x, outer[i].y, co, 0, 0});
    }
    const int n = static_cast<int>(inner.size());
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int a = base + 2 * i, b = base + 2 * i + 1, c = base + 2 * j, d = base + 2 * j + 1;
        indices.insert(indices.end(), {a, b, d, a, d, c});
    }
}

}  // namespace

void RingMesh(const Rect2& box, float scale, float pulse, std::vector<Vertex>& vertices, std::vector<int>& indices) {
    // Sizes in canvas units of the 1920 x 1080 reference: a 6-unit line 8 units outside the
    // control, 18 units of glow; the corner follows the buttons' rounding.
    const float s = std::max(0.25f, scale);
    // At scale 1 the four outlines below lie 0.8, 8, 14 and 32 pixels outside the box. The floor
    // on s keeps the line at least 1.5 pixels wide.
    const float gapOut = 8 * s, line = 6 * s, glow = 18 * s;
    // Capped at half of each side so that the corner centres in Outline cannot cross on a small
    // control: a box 30 high gets at most 15.
    const float radius = std::min({24 * s, box.width * 0.5f, box.height * 0.5f});
    const Color core{1.0f, 1.0f, 1.0f, 1.0f};
    const Color neon{0.35f, 0.95f, 1.0f, 0.55f + 0.3f * std::clamp(pulse, 0.0f, 1.0f)};
    const Color clear{0.35f, 0.95f, 1.0f, 0.0f};
    std::vector<Vec2> a, b, c, d;
    Outline(box, radius, gapOut - glow * 0.4f, a);
    Outline(box, radius, gapOut, b);
    Outline(box, radius, gapOut + line, c);
    Outline(box, radius, gapOut + line + glow, d);
    Band(a, b, clear, neon, vertices, indices);  // glow inside the line
    Band(b, c, core, core, vertices, indices);   // the line
    Band(c, d, neon, clear, vertices, indices);  // glow outside it
}

}  // namespace focus

// ---- the interface's part -------------------------------------------------------------------

void UISystem::Register(BackAction& back) {
    if (std::find(backActions_.begin(), backActions_.end(), &back) != backActions_.end()) return;
    // The serial records the order of enabling, which settles equal priorities. Disabling removes
    // the entry, so enabling again makes it the newest.
    back.enableSerial_ = ++serial_;
    backActions_.push_back(&back);
}

void UISystem::Unregister(BackAction& back) {
    backActions_.erase(std::remove(backActions_.begin(), backActions_.end(), &back), backActions_.end());
}

BackAction* UISystem::CurrentBackAction() const {
    BackAction* best = nullptr;
    for (BackAction* b : backActions_) {
        if (!b->isActiveAndEnabled()) continue;
        if (!best || b->priority > best->priority ||
            (b->priority == best->priority && b->enableSerial_ > best->enableSerial_))
            best = b;
    }
    return best;
}

namespace {

struct NavKeys {
    int dx = 0, dy = 0;  // screen axes, y down
    int tab = 0;         // +1 next, -1 previous
    bool submit = false;
    bool back = false;
    bool any = false;
};

// While a text field is edited, Left, Right, Enter, Space and Escape stay with it; Up, Down, Tab
// and the whole gamepad still work, so the focus can leave the field. arrowsTaken masks the four
// arrow keys but not the D-pad.
NavKeys ReadKeys(bool editingText, bool arrowsTaken) {
    NavKeys k;
    auto key = [arrowsTaken](Key x) {
        const bool arrow = x == Key::Up || x == Key::Down || x == Key::Left || x == Key::Right;
        return !(arrow && arrowsTaken) && Input::GetKeyDown(x);
    };
    auto pad = [](PadButton x) { return Input::GetButtonDown(x); };
    if (key(Key::Up) || pad(PadButton::DpadUp)) k.dy = -1;
    if (key(Key::Down) || pad(PadButton::DpadDown)) k.dy = 1;
    if (!editingText) {
        if (key(Key::Left) || pad(PadButton::DpadLeft)) k.dx = -1;
        if (key(Key::Right) || pad(PadButton::DpadRight)) k.dx = 1;
    } else {
        if (pad(PadButton::DpadLeft)) k.dx = -1;
        if (pad(PadButton::DpadRight)) k.dx = 1;
    }
    // One axis at a time: sideways wins when both are pressed in the same frame.
    if (k.dx != 0) k.dy = 0;
    if (key(Key::Tab)) k.tab = Input::GetKey(Key::Shift) ? -1 : 1;
    k.submit = pad(PadButton::A) || (!editingText && (key(Key::Return) || key(Key::Space)));
    k.back = pad(PadButton::B) || (!editingText && key(Key::Escape));
    // Start and Escape count here even when they lead to no action, so they still make the focus
    // visible.
    k.any = k.dx || k.dy || k.tab || k.submit || k.back || pad(PadButton::Start) || key(Key::Escape);
    return k;
}

// Takes the key and its gamepad twin together, whichever was pressed. "Back" is left out because
// Navigate consumes it only when a BackAction exists.
void ConsumeNavigation(const NavKeys& k) {
    if (k.dy < 0) {
        Input::ConsumeKey(Key::Up);
        Input::ConsumeButton(PadButton::DpadUp);
    }
    if (k.dy > 0) {
        Input::ConsumeKey(Key::Down);
        Input::ConsumeButton(PadButton::DpadDown);
    }
    if (k.dx < 0) {
        Input::ConsumeKey(Key::Left);
        Input::ConsumeButton(PadButton::DpadLeft);
    }
    if (k.dx > 0) {
        Input::ConsumeKey(Key::Right);
        Input::ConsumeButton(PadButton::DpadRight);
    }
    if (k.tab) Input::ConsumeKey(Key::Tab);
    if (k.submit) {
        Input::ConsumeKey(Key::Return);
        Input::ConsumeKey(Key::Space);
        Input::ConsumeButton(PadButton::A);
    }
}

const FocusCandidate* Find(const std::vector<FocusCandidate>& candidates, SceneObject* object) {
    if (!object) return nullptr;
    for (const FocusCandidate& c : candidates) {
        if (c.object == object) return &c;
    }
    return nullptr;
}

}  // namespace

void UISystem::Navigate() {
    // Comes before the keys are read, so a key pressed in the same frame as the pointer shows the
    // ring again.
    if (Input::GetPointerDown()) focusVisible_ = false;

    SceneObject* selected = selected_.get();
    TextField* field = selected ? selected->GetComponent<TextField>() : nullptr;
    const bool editing = field && field->isFocused();
    const NavKeys k = ReadKeys(editing, arrowKeysTaken > 0);
    if (k.any) focusVisible_ = true;

    // Handled before the candidates are built, so "back" works on a screen with nothing to focus.
    // Without a BackAction the press is not consumed and stays readable by the game.
    if (k.back) {
        if (BackAction* back = CurrentBackAction()) {
            Input::ConsumeKey(Key::Escape);
            Input::ConsumeButton(PadButton::B);
            back->Back();
            return;
        }
    }
    const bool moves = k.dx || k.dy || k.tab || k.submit;
    // With the ring visible the work goes on even without a key, so that a focus lost to a closed
    // or covered control is placed again.
    if (!moves && !focusVisible_) return;

    const std::vector<FocusCandidate> candidates = FocusCandidates(Screen::width(), Screen::height());
    if (candidates.empty()) return;  // nothing to reach: the keys belong to the game
    const FocusCandidate* current = Find(candidates, selected_.get());
    if (!current) {
        // Nothing focused yet (a new screen, a panel just opened, the focused control gone): the
        // first control takes the focus; a key that brought it does nothing else.
        if (!focusVisible_ && !moves) return;
        const auto order = focus::ReadingOrder(candidates);
        // Searched in reading order, so the first of several marked controls wins; order.front()
        // exists because candidates is not empty.
        const auto marked = std::find_if(order.begin(), order.end(),
                                         [](const FocusCandidate* c) { return c->control->firstFocus; });
        SetSelected((marked != order.end() ? *marked : order.front())->object);
        if (moves) ConsumeNavigation(k);
        return;
    }
    if (!moves) return;
    // Consumed before acting, and even when no control lies that way: while something is focused
    // these keys do not reach the game.
    ConsumeNavigation(k);
    if (k.submit) {
        current->control->Submit();
        return;
    }
    if (k.tab) {
        const auto order = focus::ReadingOrder(candidates);
        const long n = static_cast<long>(order.size());
        long at = std::find(order.begin(), order.end(), current) - order.begin();
        // The remainder of a negative number is negative in C++, hence the second one: with n = 5,
        // going back from 0 gives -1, then 4.
        at = ((at + k.tab) % n + n) % n;
        SetSelected(order[static_cast<size_t>(at)]->object);
        return;
    }
    const int upDx = k.dx, upDy = -k.dy;  // controls step with y up
    if (current->control->Step(upDx, upDy)) return;
    if (const FocusCandidate* next = focus::InDirection(candidates, *current, k.dx, k.dy))
        SetSelected(next->object);
}

void UISystem::DrawFocusRing(const OverlayTarget& target) {
    if (!focusVisible_ || !selected_) return;
    const std::vector<FocusCandidate> candidates = FocusCandidates(target.width, target.height);
    const FocusCandidate* current = Find(candidates, selected_.get());
    if (!current) return;
    float scale = 1;
    // The root canvas gives the pixels per unit for the ring; a world-space canvas keeps the scale
    // at 1.
    for (Transform* t = &current->object->transform(); t; t = t->parent()) {
        if (auto* canvas = t->gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
            if (canvas->renderMode != RenderMode::WorldSpace) scale = canvas->ScaleFor(target.width, target.height);
            break;
        }
    }
    // Swings between 0 and 1 once every 1.25 seconds, on unscaled time so that it keeps moving
    // when game time is slowed or stopped.
    const float pulse = 0.5f + 0.5f * std::sin(Time::unscaledTime() * 2 * kPi * 0.8f);
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    focus::RingMesh(current->screen, scale, pulse, vertices, indices);
    list_.Clear();
    list_.SetState(nullptr, BlendMode::Alpha);
    list_.AddTriangles(vertices.data(), vertices.size(), indices.data(), indices.size());
    list_.Submit(target.renderer);
    list_.Clear();
}

bool UI::focusVisible() {
    auto* s = Engine::Current().FindSystem<UISystem>();
    return s && s->focusVisible();
}

// The selected object counts only while it is among the candidates, so a covered control gives
// nullptr. Each call builds the whole candidate list.
Selectable* UI::focused() {
    auto* s = Engine::Current().FindSystem<UISystem>();
    if (!s || !s->selected()) return nullptr;
    for (const FocusCandidate& c : s->FocusCandidates(Screen::width(), Screen::height())) {
        if (c.object == s->selected()) return c.control;
    }
    return nullptr;
}

}  // namespace cadence
