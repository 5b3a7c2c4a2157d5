#include "platform/render/draw_list.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cadence {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    open_ = false;
}

void DrawList::SetState(Texture* texture, BlendMode blend) {
    if (open_ && texture == texture_ && blend == blend_) return;
    texture_ = texture;
    blend_ = blend;
    open_ = true;
    DrawBatch b;
    b.texture = texture;
    b.blend = blend;
    b.firstVertex = static_cast<uint32_t>(vertices_.size());
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(b);
}

DrawBatch& DrawList::Current(uint32_t /*extraVertices*/) {
    if (!open_) SetState(nullptr, BlendMode::Alpha);
    return batches_.back();
}

void DrawList::AddQuad(const Vertex (&corners)[4]) {
    DrawBatch& b = Current(4);
    auto base = static_cast<int>(b.vertexCount);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    b.vertexCount += 4;
    b.indexCount += 6;
}

void DrawList::AddTriangles(const Vertex* vertices, size_t vertexCount, const int* indices,
                            size_t indexCount) {
    DrawBatch& b = Current(static_cast<uint32_t>(vertexCount));
    auto base = static_cast<int>(b.vertexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) {
        int k = indices[i];
        if (k < 0 || static_cast<size_t>(k) >= vertexCount) k = 0;  // a broken index draws nothing visible
        indices_.push_back(base + k);
    }
    b.vertexCount += static_cast<uint32_t>(vertexCount);
    b.indexCount += static_cast<uint32_t>(indexCount);
}

void DrawList::Submit(SDL_Renderer* renderer) const {
    if (!renderer) return;
    for (const DrawBatch& b : batches_) {
        if (b.indexCount == 0) continue;
        SDL_Texture* tex = nullptr;
        const SDL_BlendMode mode = b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                   : b.blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                                  : SDL_BLENDMODE_BLEND;
        if (b.texture) {
            tex = b.texture->Get(renderer);
            if (!tex) continue;  // logged by the texture
            SDL_SetTextureBlendMode(tex, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, mode);
        }
        SDL_RenderGeometry(renderer, tex, reinterpret_cast<const SDL_Vertex*>(&vertices_[b.firstVertex]),
                           static_cast<int>(b.vertexCount), &indices_[b.firstIndex],
                           static_cast<int>(b.indexCount));
    }
}

// ---- DrawContext --------------------------------------------------------------------------

DrawContext::DrawContext(DrawList& list, Rect2 view, int /*width*/, int height)
    : list_(list),
      view_(view),
      top_(view.yMax()),
      ppu_(view.height > 0 ? static_cast<float>(height) / view.height : 1) {}

void DrawContext::Quad(Texture* texture, BlendMode blend, const Vec2 (&world)[4], const Vec2 (&uv)[4],
                       Color color) {
    Color32 c = Color32::From(color);
    if (c.a == 0 && blend != BlendMode::Opaque) return;
    Vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = ToPixels(world[i]);
    list_.SetState(texture, blend);
    // SDL's software renderer (headless screenshots) samples a textured quad much wider or taller
    // than about a thousand pixels from the wrong texels over part of it; drawn as smaller pieces
    // it is exact. Pieces share their corners, so no gap opens between them.
    auto span = [](Vec2 a, Vec2 b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)); };
    const float along = std::max(span(px[0], px[1]), span(px[3], px[2]));
    const float across = std::max(span(px[0], px[3]), span(px[1], px[2]));
    const int nx = texture ? std::clamp(static_cast<int>(std::ceil(along / kMaxQuadPixels)), 1, 64) : 1;
    const int ny = texture ? std::clamp(static_cast<int>(std::ceil(across / kMaxQuadPixels)), 1, 64) : 1;
    if (nx == 1 && ny == 1) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {px[i].x, px[i].y, c, uv[i].x, uv[i].y};
        list_.AddQuad(v);
        return;
    }
    // Bilinear over the corners: p0 at (0, 0), p1 at (1, 0), p2 at (1, 1), p3 at (0, 1).
    auto lerp4 = [](const Vec2 (&q)[4], float s, float t) {
        const Vec2 bottom = q[0] + (q[1] - q[0]) * s, top = q[3] + (q[2] - q[3]) * s;
        return bottom + (top - bottom) * t;
    };
    for (int j = 0; j < ny; ++j) {
        const float t0 = static_cast<float>(j) / static_cast<float>(ny);
        const float t1 = static_cast<float>(j + 1) / static_cast<float>(ny);
        for (int i = 0; i < nx; ++i) {
            const float s0 = static_cast<float>(i) / static_cast<float>(nx);
            const float s1 = static_cast<float>(i + 1) / static_cast<float>(nx);
            const float st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
            Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = lerp4(px, st[k][0], st[k][1]), u = lerp4(uv, st[k][0], st[k][1]);
                v[k] = {p.x, p.y, c, u.x, u.y};
            }
            list_.AddQuad(v);
        }
    }
}

void DrawContext::RepeatingQuad(Texture* texture, BlendMode blend, const Vec2 (&world)[4], Vec2 uvMin,
                                Vec2 uvMax, Color color) {
    // p0 bottom-left, p1 bottom-right, p2 top-right, p3 top-left; uvMin at p3, uvMax at p1.
    float du = uvMax.x - uvMin.x, dv = uvMax.y - uvMin.y;
    if (!(du > 0) || !(dv > 0)) return;
    Vec2 q[4] = {world[0], world[1], world[2], world[3]};
    // An upright rectangle (nearly every ground, wall and backdrop) is cut to the view first, so a
    // long tiled strip costs the cells on screen, not all of them.
    if (world[0].y == world[1].y && world[0].x == world[3].x && world[1].x != world[0].x &&
        world[3].y != world[0].y) {
        const float x0 = world[0].x, x1 = world[1].x, y0 = world[0].y, y1 = world[3].y;
        // A pixel's margin: a cut exactly on the view's edge may round its last column away.
        const float m = 1 / ppu_;
        const float vx0 = std::max(std::min(x0, x1), view_.x - m);
        const float vx1 = std::min(std::max(x0, x1), view_.xMax() + m);
        const float vy0 = std::max(std::min(y0, y1), view_.y - m);
        const float vy1 = std::min(std::max(y0, y1), view_.yMax() + m);
        if (!(vx0 < vx1) || !(vy0 < vy1)) return;
        const bool inside = vx0 == std::min(x0, x1) && vx1 == std::max(x0, x1) && vy0 == std::min(y0, y1) &&
                            vy1 == std::max(y0, y1);
        if (!inside) {
            // s runs along p0 -> p1, t along p0 -> p3 (upwards); u follows s, v falls as t grows.
            auto sOf = [&](float x) { return (x - x0) / (x1 - x0); };
            auto tOf = [&](float y) { return (y - y0) / (y1 - y0); };
            const float sa = std::min(sOf(vx0), sOf(vx1)), sb = std::max(sOf(vx0), sOf(vx1));
            const float ta = std::min(tOf(vy0), tOf(vy1)), tb = std::max(tOf(vy0), tOf(vy1));
            const float cx0 = x0 + (x1 - x0) * sa, cx1 = x0 + (x1 - x0) * sb;
            const float cy0 = y0 + (y1 - y0) * ta, cy1 = y0 + (y1 - y0) * tb;
            q[0] = {cx0, cy0}, q[1] = {cx1, cy0}, q[2] = {cx1, cy1}, q[3] = {cx0, cy1};
            // uvMin sits at p3 (t = 1), uvMax at p1 (s = 1, t = 0).
            const Vec2 uvA{uvMin.x + du * sa, uvMin.y + dv * (1 - tb)};
            const Vec2 uvB{uvMin.x + du * sb, uvMin.y + dv * (1 - ta)};
            uvMin = uvA, uvMax = uvB;
            du = uvMax.x - uvMin.x, dv = uvMax.y - uvMin.y;
            if (!(du > 0) || !(dv > 0)) return;
        }
    }
    // Beyond this many cells the picture is noise anyway; draw it clamped rather than stall.
    constexpr float kMaxCells = 4096;
    if (std::ceil(du + 1) * std::ceil(dv + 1) > kMaxCells) {
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Quad(texture, blend, q, uv, color);
        return;
    }
    const Vec2 o = q[0], ex = q[1] - q[0], ey = q[3] - q[0];
    auto at = [&](float s, float t) { return o + ex * s + ey * t; };
    for (float va = uvMin.y; va < uvMax.y - 1e-6f;) {
        const float vf = std::floor(va);
        const float vb = std::min(vf + 1, uvMax.y);
        // v grows downwards: t (upwards) is 1 at uvMin.y.
        const float tTop = 1 - (va - uvMin.y) / dv, tBottom = 1 - (vb - uvMin.y) / dv;
        for (float ua = uvMin.x; ua < uvMax.x - 1e-6f;) {
            const float uf = std::floor(ua);
            const float ub = std::min(uf + 1, uvMax.x);
            const float s0 = (ua - uvMin.x) / du, s1 = (ub - uvMin.x) / du;
            const Vec2 corners[4] = {at(s0, tBottom), at(s1, tBottom), at(s1, tTop), at(s0, tTop)};
            const Vec2 uv[4] = {
                {ua - uf, vb - vf}, {ub - uf, vb - vf}, {ub - uf, va - vf}, {ua - uf, va - vf}};
            Quad(texture, blend, corners, uv, color);
            ua = ub;
        }
        va = vb;
    }
}

}  // namespace cadence
