/*
 * Builds a triangle band around a polyline. Draw places two vertices at each node, offset to
 * either side along the averaged direction's normal, then joins neighbouring pairs with two
 * triangles and appends them to the context's list. Bounds must allow for the widest join Draw can
 * make.
 */
#include "platform/render/strip.h"

#include <algorithm>
#include <cmath>

namespace cadence::strip {

namespace {
Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}
}  // namespace

void Draw(DrawContext& ctx, Texture* texture, BlendMode blend, const std::vector<Node>& nodes, bool loop) {
    const size_t n = nodes.size();
    if (n < 2) return;
    std::vector<Vertex> verts;
    verts.reserve((n + 1) * 2);
    auto dir = [&](size_t a, size_t b) { return (nodes[b].position - nodes[a].position).Normalized(); };
    for (size_t i = 0; i <= n; ++i) {
        // A loop gets one extra row that repeats node 0 with u = 1, closing the band without
        // running the texture backwards. Four looped nodes give 5 rows and 4 quads.
        if (i == n && !loop) break;
        const size_t k = i % n;
        Vec2 dPrev, dNext;
        if (loop) {
            dPrev = dir((k + n - 1) % n, k);
            dNext = dir(k, (k + 1) % n);
        } else {
            dPrev = k > 0 ? dir(k - 1, k) : dir(0, 1);
            dNext = k + 1 < n ? dir(k, k + 1) : dir(n - 2, n - 1);
        }
        // Coincident neighbours have no direction, so the other side's is borrowed.
        if (dPrev.SqrLength() == 0) dPrev = dNext;
        if (dNext.SqrLength() == 0) dNext = dPrev;
        Vec2 normal = Perp((dPrev + dNext).Normalized());
        if (normal.SqrLength() == 0) normal = Perp(dNext);  // the line turns straight back
        // Mitre: keep the band's width across both segments, but never more than twice the width.
        const float cosHalf = Vec2::Dot(normal, Perp(dNext));
        // A right-angle turn has cosHalf 0.707 and scale 1.414; turns sharper than 120 degrees hit
        // the cap of 2.
        const float scale = std::min(1.0f / std::max(std::fabs(cosHalf), 1e-3f), 2.0f);
        const float half = nodes[k].width * 0.5f * scale;
        const Color32 c = Color32::From(nodes[k].color);
        const float u = (i == n) ? 1.0f : nodes[k].u;
        const Vec2 a = ctx.ToPixels(nodes[k].position + normal * half);
        const Vec2 b = ctx.ToPixels(nodes[k].position - normal * half);
        verts.push_back({a.x, a.y, c, u, 0});
        verts.push_back({b.x, b.y, c, u, 1});
    }
    const size_t rows = verts.size() / 2;
    std::vector<int> idx;
    idx.reserve((rows - 1) * 6);
    for (size_t i = 0; i + 1 < rows; ++i) {
        const int a = static_cast<int>(2 * i), b = a + 1, c = a + 2, d = a + 3;
        // a and b are one row's two sides, c and d the next row's.
        idx.insert(idx.end(), {a, b, d, a, d, c});
    }
    ctx.list().SetState(texture, blend);
    ctx.list().AddTriangles(verts.data(), verts.size(), idx.data(), idx.size());
}

Rect2 Bounds(const std::vector<Vec2>& points, float maxWidth) {
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Mitred corners reach out to the full width.
    const float grow = maxWidth;
    return Rect2::MinMax(lo - Vec2{grow, grow}, hi + Vec2{grow, grow});
}

}  // namespace cadence::strip
