/*
 * Keeps a list of past world positions and draws it as a ribbon that changes width and colour with
 * age. LateUpdate drops expired points and appends new ones, while WorldBounds and Draw read the
 * list and add the object's current position as a head when emitting. Points are stored oldest
 * first, which both the expiry and the newest-first walk in Draw rely on.
 */
#include "platform/render/trail.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/render/draw_list.h"
#include "platform/render/material_props.h"
#include "platform/render/strip.h"

namespace cadence {

void Trail::OnEnable() {
    // A trail switched back on starts where its object is, not where it was switched off.
    points_.clear();
    Display::OnEnable();
}

void Trail::LateUpdate() {
    const float now = Time::time();
    // Born times rise along the list, so the expired points form a prefix. With time 0.5 and now
    // 2.0, a point born at 1.5 goes and one born at 1.6 stays.
    const auto dead =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born < time; });
    points_.erase(points_.begin(), dead);
    if (!emitting) return;
    const Vec2 here = transform().position().xy();
    if (points_.empty() || Vec2::Distance(points_.back().position, here) >= minVertexDistance) {
        points_.push_back({here, now});
    }
}

bool Trail::WorldBounds(const Affine& m, Rect2& out) const {
    std::vector<Vec2> pts;
    pts.reserve(points_.size() + 1);
    for (const Point& p : points_) pts.push_back(p.position);
    if (emitting) pts.push_back(m.Point({0, 0, 0}).xy());
    // A single point spans no segment, so there is nothing to draw or cull.
    if (pts.size() < 2) return false;
    out = strip::Bounds(pts, std::max(width, endWidth));
    return true;
}

void Trail::Draw(DrawContext& ctx, const Affine& m) const {
    const float now = Time::time();
    const Material* mat = material.get();
    const Color tint = mat ? mat->color() : Color::White();
    std::vector<strip::Node> nodes;
    nodes.reserve(points_.size() + 1);
    auto node = [&](Vec2 p, float born) {
        const float t = time > 0 ? std::clamp((now - born) / time, 0.0f, 1.0f) : 1.0f;
        nodes.push_back({p, math::Lerp(width, endWidth, t), math::Lerp(color, endColor, t) * tint, t});
    };
    // Newest first: the head follows the object between recorded points.
    if (emitting) node(m.Point({0, 0, 0}).xy(), now);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        // The head often sits on the point just recorded; a zero-length segment would have no
        // direction.
        if (!nodes.empty() && Vec2::Distance(nodes.back().position, it->position) < 1e-5f) continue;
        node(it->position, it->born);
    }
    strip::Draw(ctx, mat ? mat->mainTexture().get() : nullptr, mat ? mat->blend : BlendMode::Alpha, nodes,
                false);
}

}  // namespace cadence
