/*
 * Computes a mesh's local bounds and draws its triangles through one draw-list state. The bounds
 * are stored on the mesh and only transformed for visibility, so they must be recalculated after
 * vertices move, or the mesh is culled by its old extent.
 */
#include "platform/render/mesh_display.h"

#include <algorithm>
#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/material_props.h"

namespace cadence {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from inverted infinities lets the first vertex set both corners.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vec3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    bounds = Rect2::MinMax(lo, hi);
}

bool MeshDisplay::WorldBounds(const Affine& m, Rect2& out) const {
    if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) return false;
    const Rect2& b = mesh->bounds;
    // A rotation can make any corner the extreme one, so all four are transformed and boxed again.
    // The result may be larger than the triangles themselves.
    const Vec2 corners[4] = {
        {b.xMin(), b.yMin()}, {b.xMax(), b.yMin()}, {b.xMax(), b.yMax()}, {b.xMin(), b.yMax()}};
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 c : corners) {
        Vec2 p = m.Point(c).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    out = Rect2::MinMax(lo, hi);
    return true;
}

void MeshDisplay::Draw(DrawContext& ctx, const Affine& m) const {
    if (!mesh) return;
    const Mesh& me = *mesh;
    const Material* mat = material.get();
    const Color tint = mat ? color * mat->GetColor(mat->kind() == MaterialKind::Particles ? props::kEmisColor
                                                                                          : props::kColor)
                           : color;
    // Vertices are converted one for one, so the mesh's indices stay valid for the new array.
    std::vector<Vertex> verts(me.vertices.size());
    for (size_t i = 0; i < me.vertices.size(); ++i) {
        const Vec2 p = ctx.ToPixels(m.Point(me.vertices[i]).xy());
        const Color c = (i < me.colors.size() ? me.colors[i] : Color::White()) * tint;
        const Vec2 uv = i < me.uv.size() ? me.uv[i] : Vec2{0, 0};
        verts[i] = {p.x, p.y, Color32::From(c), uv.x, uv.y};
    }
    ctx.list().SetState(mat ? mat->mainTexture().get() : nullptr, mat ? mat->blend : BlendMode::Alpha);
    // Leftover indices that make no full triangle are dropped: 8 indices draw as 6.
    ctx.list().AddTriangles(verts.data(), verts.size(), me.indices.data(),
                            me.indices.size() - me.indices.size() % 3);
}

}  // namespace cadence
