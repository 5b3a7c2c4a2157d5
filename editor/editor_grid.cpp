/*
 * Keeps a mesh of grid, beat and ground lines around the camera's view. Awake creates the mesh and
 * shares it with the display; LateUpdate then compares the view with the rectangle last built and
 * calls Rebuild only when that no longer serves. Rebuild refills the same mesh in place, so the
 * display needs no new pointer.
 */
#include "editor/editor_grid.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/mesh_display.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(EditorGrid, "EditorGrid", Component) {
    t.Field("camera", &EditorGrid::camera);
    t.Field("tempo", &EditorGrid::tempo);
    t.Field("speed", &EditorGrid::speed);
    t.Field("startX", &EditorGrid::startX);
    t.Field("beatsPerBar", &EditorGrid::beatsPerBar);
}

namespace {

// Appends four corners and two triangles sharing the diagonal from the first corner to the third.
// The base index must be taken before the insert, since it offsets the new indices past the
// earlier quads.
void Quad(Mesh& m, float x0, float y0, float x1, float y1, Color c) {
    const int base = static_cast<int>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {Vec3{x0, y0, 0}, Vec3{x1, y0, 0}, Vec3{x1, y1, 0}, Vec3{x0, y1, 0}});
    m.colors.insert(m.colors.end(), {c, c, c, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void EditorGrid::Awake() {
    auto* display = GetComponent<MeshDisplay>();
    if (!display) display = gameObject().AddComponent<MeshDisplay>();
    display->sortingLayer = "Scenery";
    mesh_ = std::make_shared<Mesh>();
    display->mesh = mesh_;
    display_ = display;
}

// At tempo 120 and speed 10 a beat is 60 * 10 / 120 = 5 units. A tempo of zero or less gives 0,
// which Rebuild takes as no beat lines.
float EditorGrid::BeatLength() const { return tempo > 0 ? 60.0f * speed / tempo : 0.0f; }

void EditorGrid::LateUpdate() {
    Camera* cam = camera.get();
    if (!cam || !mesh_) return;
    const Rect2 view = cam->ViewRect();
    // Built with a margin of half a view each way, so small pans and zooms reuse the lines.
    if (hasBuilt_ && view.xMin() >= built_.xMin() && view.xMax() <= built_.xMax() && view.yMin() >= built_.yMin() &&
        view.yMax() <= built_.yMax() && built_.width < 3 * view.width)
        return;
    // A view from x 0, 20 wide, builds from -10 with width 41. The width test above forces a
    // rebuild once zooming in brings the view to a third of that or less, so lines far outside it
    // are dropped.
    Rebuild(Rect2{std::floor(view.x - view.width * 0.5f), std::floor(view.y - view.height * 0.5f),
                  std::ceil(view.width * 2) + 1, std::ceil(view.height * 2) + 1});
}

void EditorGrid::Rebuild(const Rect2& r) {
    Mesh& m = *mesh_;
    m.Clear();
    const Color half{1, 1, 1, 0.05f}, whole{1, 1, 1, 0.12f};
    const Color beat{0.49f, 0.36f, 1.0f, 0.45f}, bar{1.0f, 0.31f, 0.64f, 0.7f}, ground{0.25f, 0.85f, 1.0f, 0.8f};
    const float thin = 0.02f, mid = 0.035f;
    // Starts on a multiple of one half at or left of the edge. Halves are exact in binary, so the
    // remainder is 0 or 0.5 and 0.25 separates them; fabs lets negative x work too.
    for (float x = std::floor(r.xMin() * 2) / 2; x <= r.xMax(); x += 0.5f) {
        const bool isWhole = std::fmod(std::fabs(x), 1.0f) < 0.25f;
        const float t = isWhole ? mid : thin;
        Quad(m, x - t * 0.5f, r.yMin(), x + t * 0.5f, r.yMax(), isWhole ? whole : half);
    }
    for (float y = std::floor(r.yMin() * 2) / 2; y <= r.yMax(); y += 0.5f) {
        const bool isWhole = std::fmod(std::fabs(y), 1.0f) < 0.25f;
        const float t = isWhole ? mid : thin;
        Quad(m, r.xMin(), y - t * 0.5f, r.xMax(), y + t * 0.5f, isWhole ? whole : half);
    }
    beatLines_ = 0;
    const float step = BeatLength();
    // Also keeps a zero step out of the division and the loop below, which would never advance.
    if (step > 0.05f) {
        // The first beat at or right of the left edge: with xMin -12, startX 0 and step 5,
        // ceil(-2.4) is -2 and the line stands at -10. Each x is computed from k, so rounding does
        // not add up, and bars stay tied to beat 0 on both sides of it.
        const long first = static_cast<long>(std::ceil((r.xMin() - startX) / step));
        for (long k = first; startX + static_cast<float>(k) * step <= r.xMax(); ++k) {
            const float x = startX + static_cast<float>(k) * step;
            const bool isBar = beatsPerBar > 0 && k % beatsPerBar == 0;
            const float t = isBar ? 0.09f : 0.05f;
            Quad(m, x - t * 0.5f, r.yMin(), x + t * 0.5f, r.yMax(), isBar ? bar : beat);
            ++beatLines_;
        }
    }
    Quad(m, r.xMin(), -0.04f, r.xMax(), 0.04f, ground);
    m.RecalculateBounds();
    built_ = r;
    hasBuilt_ = true;
}

}  // namespace cadence
