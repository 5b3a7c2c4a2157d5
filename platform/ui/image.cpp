/*
 * Builds the triangles of images: quads and fans for UIMesh, the outline of a radial fill, and
 * Image::PopulateMesh, which picks among them by image type. PopulateMesh first finds the sprite's
 * uv window and, where the aspect is preserved, a smaller centred rectangle, then appends to the
 * given mesh without clearing it. Positions run y up while v runs down the texture, so a bottom
 * edge carries the larger v. Partial fills crop the uv along with the shape, so the picture is
 * uncovered, not squeezed.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/rect_transform.h"

namespace cadence {

// ---- UIMesh -----------------------------------------------------------------------------

void UIMesh::AddQuad(Rect2 r, Vec2 uvMin, Vec2 uvMax, Color color) {
    // Indices count from the vertices already there, so quads can be appended: a second quad
    // starts at 4 and adds 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(vertices.size());
    // uvMin belongs to the bottom-left corner, uvMax to the top-right one.
    vertices.push_back({{r.xMin(), r.yMin()}, {uvMin.x, uvMin.y}, color});
    vertices.push_back({{r.xMin(), r.yMax()}, {uvMin.x, uvMax.y}, color});
    vertices.push_back({{r.xMax(), r.yMax()}, {uvMax.x, uvMax.y}, color});
    vertices.push_back({{r.xMax(), r.yMin()}, {uvMax.x, uvMin.y}, color});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void UIMesh::AddFan(const std::vector<Vec2>& polygon, const Rect2& uvRect, Vec2 uvMin, Vec2 uvMax,
                    Color color) {
    if (polygon.size() < 3) return;
    const int base = static_cast<int>(vertices.size());
    for (Vec2 p : polygon) {
        // The uv follows the point's place in uvRect: with x = 10 and width 200, a point at 60
        // gets a quarter of the u range. A rectangle without width falls back to uvMin.x instead
        // of dividing by zero.
        float tx = uvRect.width != 0 ? (p.x - uvRect.x) / uvRect.width : 0;
        float ty = uvRect.height != 0 ? (p.y - uvRect.y) / uvRect.height : 0;
        vertices.push_back(
            {p, {uvMin.x + (uvMax.x - uvMin.x) * tx, uvMin.y + (uvMax.y - uvMin.y) * ty}, color});
    }
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<int>(i));
        indices.push_back(base + static_cast<int>(i + 1));
    }
}

// Sums half the absolute cross product of each triangle, so winding does not matter, but
// overlapping triangles count twice.
float UIMesh::Area() const {
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
             c = vertices[indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

// ---- radial fill ------------------------------------------------------------------------

std::vector<Vec2> RadialFillPolygon(const Rect2& rect, float amount, FillOrigin360 origin, bool clockwise) {
    // The polygon is the centre, the start point on the edge, the corners passed, and the end
    // point. For a 200 x 100 rectangle, a quarter clockwise from the bottom gives the centre,
    // bottom middle, bottom-left corner and left middle. Starting at the centre keeps it valid as
    // a fan even past half a turn.
    std::vector<Vec2> poly;
    // Written as a negation so that NaN is refused too; the empty polygon then makes AddFan draw
    // nothing.
    if (!(amount > 0) || rect.width <= 0 || rect.height <= 0) return poly;
    amount = std::min(amount, 1.0f);
    const Vec2 c = rect.center();
    const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    // Follows a ray from the centre to whichever edge it meets first. A direction component near
    // zero is skipped to avoid dividing by it; sine and cosine are not both near zero, so t ends
    // up finite.
    auto boundary = [&](float degrees) {
        const float r = degrees * kDeg2Rad;
        const float dx = std::cos(r), dy = std::sin(r);
        float t = std::numeric_limits<float>::infinity();
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
        Vec2 p{c.x + dx * t, c.y + dy * t};
        // Keep the point exactly on the rectangle despite rounding.
        p.x = std::clamp(p.x, rect.xMin(), rect.xMax());
        p.y = std::clamp(p.y, rect.yMin(), rect.yMax());
        return p;
    };
    float start = -90;  // Bottom
    switch (origin) {
        case FillOrigin360::Bottom:
            start = -90;
            break;
        case FillOrigin360::Right:
            start = 0;
            break;
        case FillOrigin360::Top:
            start = 90;
            break;
        case FillOrigin360::Left:
            start = 180;
            break;
    }
    const float sign = clockwise ? -1.0f : 1.0f;  // y up: clockwise on screen lowers the angle
    const float sweep = amount * 360.0f;
    // The corners of a rectangle that is not square are not at 45 degrees: 200 x 100 gives about
    // 26.6.
    const float cornerAngle = std::atan2(hh, hw) * kRad2Deg;
    struct Corner {
        float along;
        Vec2 p;
    };
    const Corner corners[4] = {
        {cornerAngle, {rect.xMax(), rect.yMax()}},
        {180 - cornerAngle, {rect.xMin(), rect.yMax()}},
        {180 + cornerAngle, {rect.xMin(), rect.yMin()}},
        {360 - cornerAngle, {rect.xMax(), rect.yMin()}},
    };
    std::vector<Corner> passed;
    for (const Corner& k : corners) {
        // Degrees travelled from the start to this corner in the fill's direction. Corners at
        // either end of the sweep are dropped, since boundary() already supplies those points and
        // a repeat would add an empty triangle.
        float d = math::Repeat360(sign > 0 ? k.along - start : start - k.along);
        if (d > 1e-4f && d < sweep - 1e-4f) passed.push_back({d, k.p});
    }
    // The table runs counterclockwise from the right, so the corners must be put in order of
    // travel or the outline would cross itself.
    std::sort(passed.begin(), passed.end(),
              [](const Corner& a, const Corner& b) { return a.along < b.along; });
    poly.push_back(c);
    poly.push_back(boundary(start));
    for (const Corner& k : passed) poly.push_back(k.p);
    poly.push_back(boundary(start + sign * sweep));
    return poly;
}

// ---- Image ------------------------------------------------------------------------------

Texture* Image::mainTexture() const {
    return sprite && sprite->texture ? sprite->texture.get() : nullptr;
}

void Image::PopulateMesh(const Rect2& rectIn, const MeshContext&, UIMesh& out) {
    Rect2 r = rectIn;
    Vec2 uvMin{0, 1}, uvMax{1, 0};  // bottom-left, top-right; v runs down the texture
    float tw = 1, th = 1;
    PixelRect pr{0, 0, 1, 1};
    const bool textured = mainTexture() != nullptr;
    if (textured) {
        tw = static_cast<float>(sprite->texture->width());
        th = static_cast<float>(sprite->texture->height());
        pr = sprite->rect;
        // A sprite rectangle without area stands for the whole texture, which also keeps the
        // aspect division below away from zero.
        if (pr.width <= 0 || pr.height <= 0) pr = {0, 0, sprite->texture->width(), sprite->texture->height()};
        // In a 256 x 128 texture, a sprite at (64, 32) sized 64 x 32 gets uvMin (0.25, 0.5) and
        // uvMax (0.5, 0.25).
        uvMin = {pr.x / tw, (pr.y + pr.height) / th};
        uvMax = {(pr.x + pr.width) / tw, pr.y / th};
    }
    if (preserveAspect && textured && type != ImageType::Sliced && r.width > 0 && r.height > 0) {
        const float spriteAspect = static_cast<float>(pr.width) / static_cast<float>(pr.height);
        // Shrinks the side that is too long and centres the result: a 2:1 sprite in 300 x 100
        // becomes 200 wide, moved right by 50.
        if (r.width / r.height > spriteAspect) {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }

    switch (type) {
        case ImageType::Simple:
            out.AddQuad(r, uvMin, uvMax, color);
            return;
        case ImageType::Sliced: {
            if (!textured) {
                out.AddQuad(r, uvMin, uvMax, color);
                return;
            }
            const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
            const float mult = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
            // Canvas units per border pixel: at 100 pixels per unit and a multiplier of 2, a
            // border of 20 is drawn 10 wide.
            const float k = 100.0f / ppu / mult;
            float bl = border.left * k, br = border.right * k, bb = border.bottom * k, bt = border.top * k;
            // Borders that do not fit shrink in proportion: 30 and 10 in a width of 20 become 15
            // and 5, leaving no middle column. Each axis is treated separately.
            if (bl + br > r.width && bl + br > 0) {
                float s = r.width / (bl + br);
                bl *= s;
                br *= s;
            }
            if (bb + bt > r.height && bb + bt > 0) {
                float s = r.height / (bb + bt);
                bb *= s;
                bt *= s;
            }
            const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
            const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
            // The uv cuts use the unscaled border, so a shrunken corner still shows its whole
            // piece of the texture.
            const float us[4] = {uvMin.x, uvMin.x + border.left / tw, uvMax.x - border.right / tw, uvMax.x};
            const float vs[4] = {uvMin.y, uvMin.y - border.bottom / th, uvMax.y + border.top / th, uvMax.y};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    if (i == 1 && j == 1 && !fillCenter) continue;
                    // Cells without area, such as those of a zero border, add no quad.
                    if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                    out.AddQuad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j]},
                                {us[i + 1], vs[j + 1]}, color);
                }
            }
            return;
        }
        case ImageType::Filled: {
            const float amount = math::Clamp01(fillAmount);
            if (amount <= 0) return;
            if (fillMethod == FillMethod::Horizontal) {
                Rect2 part = r;
                Vec2 a = uvMin, b = uvMax;
                part.width = r.width * amount;
                // Origin 1 fills from the right, other values from the left. At a quarter of a
                // full texture the right-hand part takes u from 0.75 to 1.
                if (fillOrigin == 1) {
                    part.x = r.xMax() - part.width;
                    a.x = uvMax.x - (uvMax.x - uvMin.x) * amount;
                } else {
                    b.x = uvMin.x + (uvMax.x - uvMin.x) * amount;
                }
                out.AddQuad(part, a, b, color);
            } else if (fillMethod == FillMethod::Vertical) {
                Rect2 part = r;
                Vec2 a = uvMin, b = uvMax;
                part.height = r.height * amount;
                if (fillOrigin == 1) {
                    part.y = r.yMax() - part.height;
                    a.y = uvMax.y - (uvMax.y - uvMin.y) * amount;
                } else {
                    // Works although v falls towards the top: from 1 at the bottom to 0 at the
                    // top, a quarter ends at 0.75.
                    b.y = uvMin.y + (uvMax.y - uvMin.y) * amount;
                }
                out.AddQuad(part, a, b, color);
            } else {
                // The same field selects one of four sides here, so it is clamped before the cast
                // to stay a valid origin.
                auto origin = static_cast<FillOrigin360>(std::clamp(fillOrigin, 0, 3));
                out.AddFan(RadialFillPolygon(r, amount, origin, fillClockwise), r, uvMin, uvMax, color);
            }
            return;
        }
    }
}

}  // namespace cadence
