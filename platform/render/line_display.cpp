/*
 * Draws a polyline by handing its points to the strip code as nodes. Each node carries the world
 * position, the line's width, the tinted colour and the fraction of the length covered so far.
 * Bounds and drawing convert points the same way, so the area tested for visibility matches what
 * is drawn.
 */
#include "platform/render/line_display.h"

#include "platform/render/draw_list.h"
#include "platform/render/material_props.h"
#include "platform/render/strip.h"

namespace cadence {

namespace {
std::vector<Vec2> WorldPoints(const LineDisplay& line, const Affine& m) {
    std::vector<Vec2> out;
    out.reserve(line.points.size());
    for (const Vec3& p : line.points) out.push_back(line.useWorldSpace ? p.xy() : m.Point(p).xy());
    return out;
}
}  // namespace

void LineDisplay::SetPosition(int index, Vec3 position) {
    if (index < 0) return;
    // Writing past the end grows the list, and the points in between are default ones until they
    // are set.
    if (static_cast<size_t>(index) >= points.size()) points.resize(static_cast<size_t>(index) + 1);
    points[static_cast<size_t>(index)] = position;
}

bool LineDisplay::WorldBounds(const Affine& m, Rect2& out) const {
    if (points.size() < 2 || width <= 0) return false;
    out = strip::Bounds(WorldPoints(*this, m), width);
    return true;
}

void LineDisplay::Draw(DrawContext& ctx, const Affine& m) const {
    const std::vector<Vec2> pts = WorldPoints(*this, m);
    if (pts.size() < 2) return;
    const Material* mat = material.get();
    const Color tint = mat ? color * mat->color() : color;
    float total = 0;
    // The total comes first because each node needs its share of it: points at distances 0, 1 and
    // 4 get 0, 0.25 and 1.
    for (size_t i = 1; i < pts.size(); ++i) total += Vec2::Distance(pts[i - 1], pts[i]);
    std::vector<strip::Node> nodes;
    nodes.reserve(pts.size());
    float run = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) run += Vec2::Distance(pts[i - 1], pts[i]);
        nodes.push_back({pts[i], width, tint, total > 0 ? run / total : 0});
    }
    strip::Draw(ctx, mat ? mat->mainTexture().get() : nullptr, mat ? mat->blend : BlendMode::Alpha, nodes,
                loop);
}

}  // namespace cadence
