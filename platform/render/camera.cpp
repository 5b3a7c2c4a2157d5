/*
 * Converts between world units and screen pixels for an orthographic view, and keeps enabled
 * cameras registered with the renderer. Both point conversions start from the rectangle ViewRect
 * computes, so for a non-empty view and output they undo each other. The overloads without a size
 * pass the current Screen dimensions to the sized ones.
 */
#include "platform/render/camera.h"

#include "platform/core/screen.h"
#include "platform/render/renderer.h"

namespace cadence {

Camera* Camera::main() {
    std::vector<Camera*> cams = Renderer::Get().SortedCameras();
    for (Camera* c : cams) {
        if (c->CompareTag("MainCamera")) return c;
    }
    return cams.empty() ? nullptr : cams.front();
}

float Camera::aspect() {
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height())
                                : 1.0f;
}

Rect2 Camera::ViewRect(int width, int height) const {
    float halfH = orthographicSize;
    // Size 5 on a 200 x 100 output gives halfW 10, a view 20 x 10 units; zero height falls back to
    // a square.
    float halfW = height > 0 ? halfH * static_cast<float>(width) / static_cast<float>(height) : halfH;
    Vec3 p = transform().position();
    return {p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
    Rect2 v = ViewRect(width, height);
    float sx = v.width > 0 ? (world.x - v.x) / v.width * static_cast<float>(width) : 0;
    // Measured down from yMax because pixel y grows downwards while world y grows upwards.
    float sy = v.height > 0 ? (v.yMax() - world.y) / v.height * static_cast<float>(height) : 0;
    return {sx, sy, world.z - transform().position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, int width, int height) const {
    Rect2 v = ViewRect(width, height);
    float wx = width > 0 ? v.x + screen.x / static_cast<float>(width) * v.width : v.x;
    float wy = height > 0 ? v.yMax() - screen.y / static_cast<float>(height) * v.height : v.y;
    return {wx, wy, transform().position().z + screen.z};
}

Rect2 Camera::ViewRect() const {
    return ViewRect(Screen::width(), Screen::height());
}
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, Screen::width(), Screen::height());
}
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ScreenToWorldPoint(screen, Screen::width(), Screen::height());
}

void Camera::OnEnable() {
    Renderer::Get().RegisterCamera(*this);
}
void Camera::OnDisable() {
    // Uses the renderer recorded in the slot, not Renderer::Get(), and does nothing when none is
    // recorded.
    if (slot_.renderer) slot_.renderer->UnregisterCamera(*this);
}
Camera::~Camera() {
    if (slot_.renderer) slot_.renderer->UnregisterCamera(*this);
}

}  // namespace cadence
