/*
 * Turns a sprite, or a material's textures, into textured quads in world space. Draw tries three
 * routes in order: a Background material's repeating layers, a tiled whole-texture sprite, then
 * one stretched quad. WorldBounds and BatchTexture answer questions about the same display without
 * drawing, so their choice of texture has to be kept in step with Draw's.
 */
#include "platform/render/sprite_display.h"

#include <algorithm>
#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/material_props.h"

namespace cadence {

namespace {
// Gives the axis-aligned box around the transformed rectangle by moving its centre and summing the
// absolute matrix terms times the half sizes. A 2x2 square turned by 45 degrees has half extents
// 0.707 + 0.707 = 1.414, so the box is about 2.83 wide.
Rect2 TransformBounds(const Affine& m, const Rect2& r) {
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    const Vec2 c = r.center();
    const float cx = m.m[0][0] * c.x + m.m[0][1] * c.y + m.m[0][3];
    const float cy = m.m[1][0] * c.x + m.m[1][1] * c.y + m.m[1][3];
    const float ex = std::fabs(m.m[0][0]) * hx + std::fabs(m.m[0][1]) * hy;
    const float ey = std::fabs(m.m[1][0]) * hx + std::fabs(m.m[1][1]) * hy;
    return {cx - ex, cy - ey, 2 * ex, 2 * ey};
}
Vec2 Apply(const Affine& m, float x, float y) {
    return {m.m[0][0] * x + m.m[0][1] * y + m.m[0][3], m.m[1][0] * x + m.m[1][1] * y + m.m[1][3]};
}
}  // namespace

Rect2 SpriteDisplay::LocalRect() const {
    Rect2 r = sprite ? sprite->localBounds() : Rect2{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    // Mirrors about the pivot, which is at local 0: a rectangle from -1 to 2 (x -1, width 3)
    // becomes x -2, spanning -2 to 1. The width stays positive.
    if (flipX) r.x = -(r.x + r.width);
    if (flipY) r.y = -(r.y + r.height);
    return r;
}

bool SpriteDisplay::WorldBounds(const Affine& toWorld, Rect2& out) const {
    const bool background =
        material && material->kind() == MaterialKind::Background && material->GetTexture(props::kFirstTex);
    const bool picture = (sprite && sprite->texture) || (material && material->mainTexture());
    // False means there is nothing to show, and out is left unwritten. A Background material
    // counts only when its first texture is set; otherwise the sprite's or the material's main
    // texture must exist.
    if (!background && !picture) return false;
    Rect2 r = LocalRect();
    if (r.width <= 0 || r.height <= 0) return false;
    out = TransformBounds(toWorld, r);
    return true;
}

// Follows Draw's order of preference: the Background material's first texture, then the sprite's,
// then the material's main texture. May return null.
const Texture* SpriteDisplay::BatchTexture() const {
    if (material && material->kind() == MaterialKind::Background) {
        if (const Texture* t = material->GetTexture(props::kFirstTex).get()) return t;
    }
    if (sprite && sprite->texture) return sprite->texture.get();
    return material ? material->mainTexture().get() : nullptr;
}

void SpriteDisplay::Draw(DrawContext& ctx, const Affine& m) const {
    const Material* mat = material.get();
    const MaterialKind kind = mat ? mat->kind() : MaterialKind::TintedSprite;
    const BlendMode blend = mat ? mat->blend : BlendMode::Alpha;
    // Unflipped local rectangle; mirroring negates the corners so each keeps its texture coordinate.
    const Rect2 r = sprite ? sprite->localBounds() : Rect2{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    const float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
    // Corners run bottom-left, bottom-right, top-right, top-left in the unflipped picture. The
    // texture coordinates further down use the same order, so both must change together.
    const Vec2 world[4] = {Apply(m, sx * r.xMin(), sy * r.yMin()), Apply(m, sx * r.xMax(), sy * r.yMin()),
                           Apply(m, sx * r.xMax(), sy * r.yMax()), Apply(m, sx * r.xMin(), sy * r.yMax())};

    if (kind == MaterialKind::Background) {
        // Without a first texture a Background material falls through to the ordinary sprite
        // routes below.
        if (Texture* first = mat->GetTexture(props::kFirstTex).get()) {
            const Color tint = color * mat->color();
            const float blendValue = std::clamp(mat->GetFloat(props::kBlend), 0.0f, 1.0f);
            Texture* second = mat->GetTexture(props::kSecondTex).get();
            auto layer = [&](Texture* tex, const std::string& prop, float alpha) {
                const Vec2 off = mat->GetTextureOffset(prop);
                const Vec2 sc = mat->GetTextureScale(prop);
                Color c = tint;
                c.a *= alpha;
                // A fully opaque picture hides what is behind it: no need to blend.
                const BlendMode mode =
                    blend == BlendMode::Alpha && tex->opaque() && c.a >= 1 ? BlendMode::Opaque : blend;
                // The texture window starts at the offset and spans the absolute scale, so a scale
                // of 3 repeats the picture three times and a negative scale does not mirror it.
                ctx.RepeatingQuad(tex, mode, world, off, off + Vec2{std::fabs(sc.x), std::fabs(sc.y)}, c);
            };
            // The second picture fades in over the first; fully faded in, the first is hidden.
            if (!(second && blendValue >= 1)) layer(first, props::kFirstTex, 1);
            // With an opaque tint and a blend value of 0.25, the first picture is drawn at alpha 1
            // and this one over it at 0.25. At 0 it is skipped entirely.
            if (second && blendValue > 0) layer(second, props::kSecondTex, blendValue);
            return;
        }
    }

    if (tiled && sprite && sprite->texture && sprite->rect.width > 0 && sprite->rect.height > 0) {
        Texture* tex = sprite->texture.get();
        // Repeating works on whole textures; a sprite cut from a sheet is stretched as before.
        if (sprite->rect.x == 0 && sprite->rect.y == 0 && sprite->rect.width == tex->width() &&
            sprite->rect.height == tex->height()) {
            const Vec2 unit = sprite->size();
            // Edge vectors are taken after the transform, so their lengths include its scale but
            // are unaffected by rotation in the plane.
            const Vec2 ex = world[1] - world[0], ey = world[3] - world[0];
            // Number of repeats is edge length over the sprite's own size: a 1-unit sprite
            // stretched to 1000 units gets 1000 cells. The lower bound avoids dividing by zero.
            const float cellsX = std::sqrt(ex.x * ex.x + ex.y * ex.y) / std::max(unit.x, 1e-6f);
            const float cellsY = std::sqrt(ey.x * ey.x + ey.y * ey.y) / std::max(unit.y, 1e-6f);
            Color tint = color;
            if (mat) tint = tint * mat->color();
            const BlendMode mode =
                blend == BlendMode::Alpha && tint.a >= 1 && tex->opaque() ? BlendMode::Opaque : blend;
            ctx.RepeatingQuad(tex, mode, world, {0, 0}, {cellsX, cellsY}, tint);
            return;
        }
    }

    Texture* tex = nullptr;
    Vec2 uv0{0, 0}, uv1{1, 1};  // top-left, bottom-right
    if (sprite && sprite->texture) {
        tex = sprite->texture.get();
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        // Pixel rectangle to 0..1 coordinates: a 64-pixel-wide region at x 64 in a 256-pixel-wide
        // texture runs from 0.25 to 0.5.
        uv0 = {static_cast<float>(sprite->rect.x) / tw, static_cast<float>(sprite->rect.y) / th};
        uv1 = {static_cast<float>(sprite->rect.x + sprite->rect.width) / tw,
               static_cast<float>(sprite->rect.y + sprite->rect.height) / th};
    } else if (mat) {
        tex = mat->mainTexture().get();
    }
    if (!tex) return;
    Color tint = color;
    if (mat)
        tint = tint * (kind == MaterialKind::Particles ? mat->GetColor(props::kEmisColor) : mat->color());
    // World y points up while texture v points down, so the bottom corners, listed first, take
    // uv1.y.
    const Vec2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    // An opaque picture at full alpha looks the same unblended, and costs less to fill.
    const BlendMode mode =
        blend == BlendMode::Alpha && tint.a >= 1 && tex->opaque() ? BlendMode::Opaque : blend;
    ctx.Quad(tex, mode, world, uv, tint);
}

}  // namespace cadence
