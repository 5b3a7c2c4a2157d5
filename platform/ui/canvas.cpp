/*
 * Works out how many pixels a canvas unit covers and places the canvas to match. ScaleFor gives
 * the scale, SizeFor divides the screen by it, and DriveRoot writes that size to the
 * RectTransform; in camera mode it also fits the object to the camera's view. RootToScreen gives
 * the matching transform to pixels, so both need the same screen size to agree. Enabling a canvas
 * registers it with UISystem and drives it at once.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace cadence {

float Canvas::ScaleFor(int width, int height) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A positive result here keeps SizeFor's division valid on a screen without area.
    if (width <= 0 || height <= 0) return 1;
    const float rw = std::max(1.0f, referenceResolution.x);
    const float rh = std::max(1.0f, referenceResolution.y);
    const float sx = static_cast<float>(width) / rw;
    const float sy = static_cast<float>(height) / rh;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            const float t = math::Clamp01(matchWidthOrHeight);
            // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at t =
            // 0.5 give 1, where a plain average would give 1.25.
            return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
        }
    }
}

Vec2 Canvas::SizeFor(int width, int height) const {
    if (renderMode == RenderMode::WorldSpace) {
        auto* rt = GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : Vec2{0, 0};
    }
    const float s = ScaleFor(width, height);
    return {static_cast<float>(width) / s, static_cast<float>(height) / s};
}

Camera* Canvas::camera() const {
    if (Camera* c = worldCamera.get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

namespace {
// An orthographic camera without rotation maps the world to the screen affinely.
Affine2 WorldToScreen(const Camera& cam, int width, int height) {
    // Three points fix the whole map: the origin's image is the offset, and the unit points'
    // images minus it are the columns.
    Vec3 o = cam.WorldToScreenPoint({0, 0, 0}, width, height);
    Vec3 x = cam.WorldToScreenPoint({1, 0, 0}, width, height);
    Vec3 y = cam.WorldToScreenPoint({0, 1, 0}, width, height);
    return {x.x - o.x, y.x - o.x, o.x, x.y - o.y, y.y - o.y, o.y};
}
}  // namespace

bool Canvas::RootToScreen(int width, int height, Affine2& out) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        // Canvas y points up and screen y down, hence -s: at scale 1 on 1920x1080, (100, 50) lands
        // on (1060, 490).
        const float s = ScaleFor(width, height);
        // The canvas object's rectangle is centred on its pivot (driven to the middle).
        out = {s, 0, width * 0.5f, 0, -s, height * 0.5f};
        return true;
    }
    Camera* cam = camera();
    if (!cam) return false;
    out = WorldToScreen(*cam, width, height) * Affine2::From(transform().localToWorld());
    return true;
}

void Canvas::DriveRoot(int width, int height) {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    auto* rt = GetComponent<RectTransform>();
    Vec2 size = SizeFor(width, height);
    if (rt) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = size;
    }
    if (renderMode != RenderMode::ScreenSpaceCamera) return;
    Camera* cam = camera();
    if (!cam || size.y <= 0) return;
    Rect2 view = cam->ViewRect(width, height);
    const float unit = view.height / size.y;  // world units per canvas unit
    Transform& t = transform();
    Vec3 camPos = cam->transform().position();
    t.SetPosition({view.center().x, view.center().y, camPos.z + planeDistance});
    t.SetRotation(Quat::Identity());
    // The local scale is divided by the parent's so that the world scale comes out as unit; a
    // parent scale near zero leaves the value undivided.
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    t.SetLocalScale({div(unit, parentScale.x), div(unit, parentScale.y), 1});
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UISystem::Get().Register(*this);
    DriveRoot(Screen::width(), Screen::height());
}

void Canvas::OnDisable() {
    // FindSystem may give null, and then there is no registration left to undo.
    if (auto* ui = Engine::Current().FindSystem<UISystem>()) ui->Unregister(*this);
}

}  // namespace cadence
