/*
 * Draws vector shapes in software. A Shape is a signed distance function, negative inside, plus a
 * bounding box; a Paint is a function from position to colour. Operations on shapes wrap existing
 * distance functions in new closures, so a compound shape is evaluated as a chain at each sample.
 * Canvas samples shape and paint at pixel centres in canvas units, turns distance into coverage
 * and blends into a premultiplied float buffer, which ToImage finally converts to straight-alpha
 * bytes. Only pixels near the box are visited, so a box that is too small cuts the shape off.
 */
#include "platform/art/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace cadence::art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Far enough outside that nothing is covered, for empty shapes.
constexpr float kFar = 1e9f;

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Since y runs downwards, positive degrees turn clockwise on screen: (1, 0) turned by 90 about the
// origin becomes (0, 1), which lies below it.
Vec2 RotateAround(Vec2 p, Vec2 pivot, float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const Vec2 d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

Rect BoundsOf(const std::vector<Vec2>& pts) {
    // Starts inside out so that the first point sets all four sides.
    Rect r{kFar, kFar, -kFar, -kFar};
    for (const Vec2& p : pts) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    // h is where the nearest point lies along the segment, 0 at a and 1 at b. When both ends
    // coincide a is used, which avoids dividing by zero.
    const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
    return Length(pa - ba * h);
}

// Relies on the non-empty, ascending list that CheckStops enforces. With stops at 0, 0.4 and 1, t
// = 0.7 lies halfway through the last span, so u = 0.5. Two stops at one offset make a hard edge:
// exactly there the earlier colour is returned, just past it the later one.
Color SampleStops(const std::vector<Paint::Stop>& stops, float t) {
    if (t <= stops.front().offset) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].offset) {
            const float span = stops[i].offset - stops[i - 1].offset;
            const float u = span > 0 ? (t - stops[i - 1].offset) / span : 1.0f;
            return Color::Mix(stops[i - 1].color, stops[i].color, u);
        }
    }
    return stops.back().color;
}

void CheckStops(const std::vector<Paint::Stop>& stops) {
    if (stops.empty()) throw std::invalid_argument("gradient needs at least one stop");
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (stops[i].offset < stops[i - 1].offset) throw std::invalid_argument("gradient stops out of order");
}

// Three box blurs in a row approximate a Gaussian; sizes from the wanted standard deviation in pixels.
void BoxBlur(std::vector<float>& buf, int w, int h, float sigmaPx) {
    // half is never less than 1, and three passes of that smallest box already spread by about 1.4
    // pixels, far too much for so small a request.
    if (sigmaPx < 0.3f) return;
    constexpr int kPasses = 3;
    // A box n pixels wide has variance (n * n - 1) / 12, and the variances of the passes add up;
    // this solves for n. A sigma of 4 gives sqrt(65) = 8.06, so half = 4 and the box is 9 wide.
    const float ideal = std::sqrt(12.0f * sigmaPx * sigmaPx / kPasses + 1.0f);
    const int half = std::max(1, static_cast<int>(std::lround((ideal - 1.0f) / 2.0f)));
    const float norm = 1.0f / static_cast<float>(2 * half + 1);
    std::vector<float> line(static_cast<std::size_t>(std::max(w, h)));
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int y = 0; y < h; ++y) {  // rows
            float* row = &buf[static_cast<std::size_t>(y) * w];
            // A running sum: each step adds the sample that enters the box and drops the one that
            // leaves, so the cost per pixel does not grow with the blur. Double precision keeps
            // rounding errors from building up along the row. Samples beyond the edge count as
            // zero.
            double sum = 0;
            for (int i = -half; i <= half; ++i)
                if (i >= 0 && i < w) sum += row[i];
            for (int x = 0; x < w; ++x) {
                // Collected in line first, because row[sub] must still hold the unblurred value
                // when it is subtracted.
                line[x] = static_cast<float>(sum) * norm;
                const int add = x + half + 1, sub = x - half;
                if (add < w) sum += row[add];
                if (sub >= 0) sum -= row[sub];
            }
            std::copy(line.begin(), line.begin() + w, row);
        }
        // Blurring the rows' result along the columns gives the same as a square box, at far less
        // cost.
        for (int x = 0; x < w; ++x) {  // columns
            double sum = 0;
            for (int i = -half; i <= half; ++i)
                if (i >= 0 && i < h) sum += buf[static_cast<std::size_t>(i) * w + x];
            for (int y = 0; y < h; ++y) {
                line[y] = static_cast<float>(sum) * norm;
                const int add = y + half + 1, sub = y - half;
                if (add < h) sum += buf[static_cast<std::size_t>(add) * w + x];
                if (sub >= 0) sum -= buf[static_cast<std::size_t>(sub) * w + x];
            }
            for (int y = 0; y < h; ++y) buf[static_cast<std::size_t>(y) * w + x] = line[y];
        }
    }
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

Rect Rect::Union(const Rect& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Rect Rect::Intersection(const Rect& o) const {
    // Boxes that do not meet give an inverted result: 0..2 and 5..8 become 5..2.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// ---- shapes ----

Shape Shape::Circle(Vec2 c, float radius) {
    return Shape([c, radius](Vec2 p) { return Length(p - c) - radius; }, Rect::Around(c, radius, radius));
}

Shape Shape::Ring(Vec2 c, float radius, float width) {
    // The band is centred on the radius: radius 10 and width 2 cover 9 to 11.
    return Circle(c, radius).Outline(width);
}

Shape Shape::Ellipse(Vec2 c, float rx, float ry) {
    // A flat ellipse is far away everywhere, so it draws nothing and the divisions by rx and ry
    // are never reached.
    if (rx <= 0 || ry <= 0) return Shape([](Vec2) { return kFar; }, Rect{});
    // Gradient-normalised implicit distance: exact on the edge, which is where coverage is decided.
    return Shape(
        [c, rx, ry](Vec2 p) {
            const Vec2 d = p - c;
            const float k0 = Length({d.x / rx, d.y / ry});
            const float k1 = Length({d.x / (rx * rx), d.y / (ry * ry)});
            // Near the centre k0 and k1 both approach zero, so the quotient is replaced by the
            // depth there, the shorter radius.
            if (k1 < 1e-12f) return -std::min(rx, ry);
            // k0 is 1 on the edge, which makes the result 0. With rx = ry = r the formula reduces
            // to the plain circle distance, Length(d) - r.
            return k0 * (k0 - 1.0f) / k1;
        },
        Rect::Around(c, rx, ry));
}

Shape Shape::RoundedRect(Rect r, float radius) {
    const Vec2 centre{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    const Vec2 half{(r.x1 - r.x0) * 0.5f, (r.y1 - r.y0) * 0.5f};
    // A larger radius is cut to half the shorter side, which makes the short ends half circles.
    // The rect must not be inverted, as std::clamp needs an upper bound of at least 0.
    const float rad = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return Shape(
        [centre, half, rad](Vec2 p) {
            // Symmetry folds the point into one quadrant, measured from the centre of that
            // corner's arc. Beyond the arc's centre on both axes the length counts; inside, the
            // nearer side does. At the centre of a 20 x 10 rect with radius 2, qx = -8 and qy =
            // -3, so the result is -3 - 2 = -5.
            const float qx = std::abs(p.x - centre.x) - half.x + rad;
            const float qy = std::abs(p.y - centre.y) - half.y + rad;
            const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            return outside + std::min(std::max(qx, qy), 0.0f) - rad;
        },
        r);
}

Shape Shape::Polygon(std::vector<Vec2> pts) {
    if (pts.size() < 3) throw std::invalid_argument("polygon needs at least three points");
    // Computed before pts is moved into the closure below.
    const Rect bounds = BoundsOf(pts);
    return Shape(
        [pts = std::move(pts)](Vec2 p) {
            // One walk over the edges finds both the smallest squared distance and the side. The
            // sign flips for each edge crossed by a horizontal ray from p, so an odd number of
            // crossings means inside. The winding direction therefore does not matter, and
            // self-overlapping areas follow the even-odd rule.
            float d2 = Dot(p - pts[0], p - pts[0]);
            float sign = 1.0f;
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
                const Vec2 e = pts[j] - pts[i];
                const Vec2 w = p - pts[i];
                const float len2 = Dot(e, e);
                const Vec2 b = w - e * (len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0.0f);
                d2 = std::min(d2, Dot(b, b));
                // One end of the edge is included and the other is not, so a vertex level with p
                // is not counted for both edges of an outline passing through it.
                const bool c0 = p.y >= pts[i].y, c1 = p.y<pts[j].y, c2 = e.x * w.y> e.y * w.x;
                if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) sign = -sign;
            }
            return sign * std::sqrt(d2);
        },
        bounds);
}

Shape Shape::Star(Vec2 c, float outerRadius, float innerRadius, int points, float rotationDeg) {
    if (points < 2) throw std::invalid_argument("star needs at least two points");
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, 180 / points degrees apart: five points give ten vertices at
        // steps of 36 degrees. The first tip points right at rotation 0 and up at -90.
        const float r = (i % 2 == 0) ? outerRadius : innerRadius;
        const float a =
            (rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

Shape Shape::Line(Vec2 a, Vec2 b, float width) {
    // Measuring to the segment gives round ends that reach hw past a and b, hence the grown box.
    const float hw = width * 0.5f;
    return Shape([a, b, hw](Vec2 p) { return SegmentDistance(p, a, b) - hw; }, BoundsOf({a, b}).Grown(hw));
}

Shape Shape::Polyline(std::vector<Vec2> pts, float width) {
    if (pts.empty()) throw std::invalid_argument("polyline needs a point");
    const float hw = width * 0.5f;
    const Rect bounds = BoundsOf(pts).Grown(hw);
    return Shape(
        [pts = std::move(pts), hw](Vec2 p) {
            // Starting with the first point lets a single-point list draw a round dot. Taking the
            // minimum over the segments rounds the joins, and a translucent line does not darken
            // where it crosses itself.
            float d = Length(p - pts[0]);
            for (std::size_t i = 1; i < pts.size(); ++i)
                d = std::min(d, SegmentDistance(p, pts[i - 1], pts[i]));
            return d - hw;
        },
        bounds);
}

Shape Shape::Arc(Vec2 c, float radius, float startDeg, float sweepDeg, float width) {
    // Normalise to a clockwise sweep.
    if (sweepDeg < 0) {
        // A start of 90 with a sweep of -60 becomes a start of 30 with a sweep of 60, the same
        // arc.
        startDeg += sweepDeg;
        sweepDeg = -sweepDeg;
    }
    sweepDeg = std::min(sweepDeg, 360.0f);
    const float hw = width * 0.5f;
    const float a0 = startDeg * kPi / 180.0f, a1 = (startDeg + sweepDeg) * kPi / 180.0f;
    const Vec2 e0{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    const Vec2 e1{c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)};
    return Shape(
        [c, radius, startDeg, sweepDeg, hw, e0, e1](Vec2 p) {
            const Vec2 d = p - c;
            // The angle is taken relative to the start and brought into one positive turn, so a
            // single comparison works across the jump of atan2 at 180. With start 170 and sweep
            // 40, a point at -170 gives -340, then 20, which is inside.
            float ang = std::atan2(d.y, d.x) * 180.0f / kPi - startDeg;
            ang = std::fmod(ang, 360.0f);
            if (ang < 0) ang += 360.0f;
            if (ang <= sweepDeg) return std::abs(Length(d) - radius) - hw;
            // Outside the sweep the nearer end point decides, which makes the ends round.
            return std::min(Length(p - e0), Length(p - e1)) - hw;
        },
        Rect::Around(c, radius + hw, radius + hw));
}

Shape Shape::Grown(float amount) const {
    // Subtracting moves the edge outwards, and a negative amount shrinks the shape. The box is not
    // shrunk with it; one that is too large costs only time.
    auto inner = distance_;
    return Shape([inner, amount](Vec2 p) { return inner(p) - amount; },
                 bounds_.Grown(std::max(amount, 0.0f)));
}

Shape Shape::Outline(float width) const {
    // The absolute value makes distance count from the edge on both sides, so the band reaches hw
    // inwards and hw outwards.
    auto inner = distance_;
    const float hw = width * 0.5f;
    return Shape([inner, hw](Vec2 p) { return std::abs(inner(p)) - hw; }, bounds_.Grown(hw));
}

Shape Shape::InnerOutline(float width) const {
    // Shrinking first puts the band wholly inside: with width 4 the edge moves in by 2 and the
    // band covers 2 either side, depths 0 to 4.
    return Grown(-width * 0.5f).Outline(width);
}

Shape Shape::Union(const Shape& other) const {
    // The minimum understates depth where the shapes overlap, so shrinking a union shrinks each
    // part by itself.
    auto a = distance_, b = other.distance_;
    return Shape([a, b](Vec2 p) { return std::min(a(p), b(p)); }, bounds_.Union(other.bounds_));
}

Shape Shape::Intersect(const Shape& other) const {
    // A point is inside only if both distances are negative. Growing the result grows each part by
    // itself, so corners where the parts meet stay sharp.
    auto a = distance_, b = other.distance_;
    return Shape([a, b](Vec2 p) { return std::max(a(p), b(p)); }, bounds_.Intersection(other.bounds_));
}

Shape Shape::Subtract(const Shape& other) const {
    // Negating b swaps its inside and outside. Removing area cannot enlarge the shape, so its own
    // box still holds.
    auto a = distance_, b = other.distance_;
    return Shape([a, b](Vec2 p) { return std::max(a(p), -b(p)); }, bounds_);
}

Shape Shape::Translated(Vec2 offset) const {
    // The sample point moves the opposite way to the shape, while the box moves with it. The other
    // transforms use the same inverse mapping.
    auto inner = distance_;
    return Shape(
        [inner, offset](Vec2 p) { return inner(p - offset); },
        {bounds_.x0 + offset.x, bounds_.y0 + offset.y, bounds_.x1 + offset.x, bounds_.y1 + offset.y});
}

Shape Shape::Rotated(Vec2 pivot, float degrees) const {
    auto inner = distance_;
    const Rect b = bounds_;
    // The upright box around the four turned corners is looser than the shape at slanted angles,
    // and it grows with each further slanted rotation.
    const Rect rotated =
        BoundsOf({RotateAround({b.x0, b.y0}, pivot, degrees), RotateAround({b.x1, b.y0}, pivot, degrees),
                  RotateAround({b.x0, b.y1}, pivot, degrees), RotateAround({b.x1, b.y1}, pivot, degrees)});
    return Shape([inner, pivot, degrees](Vec2 p) { return inner(RotateAround(p, pivot, -degrees)); },
                 rotated);
}

Shape Shape::Scaled(Vec2 pivot, float factor) const {
    if (factor <= 0) throw std::invalid_argument("Shape::Scaled needs a positive factor");
    auto inner = distance_;
    const Rect b = bounds_;
    // The result is multiplied back by factor to stay a distance in canvas units; otherwise edges
    // would blur or harden with scale. At factor 2, a point 10 from the pivot is looked up at 5; a
    // circle of radius 4 there gives 1, times 2 is 2, which matches 10 - 8.
    return Shape(
        [inner, pivot, factor](Vec2 p) { return inner(pivot + (p - pivot) * (1.0f / factor)) * factor; },
        {pivot.x + (b.x0 - pivot.x) * factor, pivot.y + (b.y0 - pivot.y) * factor,
         pivot.x + (b.x1 - pivot.x) * factor, pivot.y + (b.y1 - pivot.y) * factor});
}

Shape Shape::MirroredX(float axisX) const {
    // A reflection is its own inverse, so the same formula maps samples and box. The box's sides
    // trade places to keep x0 below x1: with the axis at 10, 2..6 becomes 14..18.
    auto inner = distance_;
    return Shape(
        [inner, axisX](Vec2 p) {
            return inner({2 * axisX - p.x, p.y});
        },
        {2 * axisX - bounds_.x1, bounds_.y0, 2 * axisX - bounds_.x0, bounds_.y1});
}

Shape Shape::MirroredY(float axisY) const {
    auto inner = distance_;
    return Shape(
        [inner, axisY](Vec2 p) {
            return inner({p.x, 2 * axisY - p.y});
        },
        {bounds_.x0, 2 * axisY - bounds_.y1, bounds_.x1, 2 * axisY - bounds_.y0});
}

// ---- paints ----

Paint::Paint(Color solid) : fn_([solid](Vec2) { return solid; }) {}

Paint Paint::Linear(Vec2 a, Vec2 b, std::vector<Stop> stops) {
    // Has to come before the move below, and rules out the empty list on which SampleStops could
    // not call front().
    CheckStops(stops);
    const Vec2 ab = b - a;
    const float len2 = Dot(ab, ab);
    return Paint(ColorFn([a, ab, len2, stops = std::move(stops)](Vec2 p) {
        // Projects p onto the line from a to b, 0 at a and 1 at b, so the colour is constant
        // across it. When a and b coincide, the colour at 0 is used throughout.
        const float t = len2 > 0 ? Dot(p - a, ab) / len2 : 0.0f;
        return SampleStops(stops, Clamp01(t));
    }));
}

Paint Paint::Radial(Vec2 c, float radius, std::vector<Stop> stops) {
    CheckStops(stops);
    return Paint(ColorFn([c, radius, stops = std::move(stops)](Vec2 p) {
        // Without a positive radius, each point takes the colour at the outer end.
        const float t = radius > 0 ? Length(p - c) / radius : 1.0f;
        return SampleStops(stops, Clamp01(t));
    }));
}

// ---- canvas ----

Canvas::Canvas(int widthPx, int heightPx, float unitPx) : width_(widthPx), height_(heightPx), unit_(unitPx) {
    if (widthPx < 1 || heightPx < 1)
        throw std::invalid_argument("Canvas needs a size of at least 1x1 pixels");
    // Written as a negation so that NaN is refused too. The unit is the number of pixels per
    // canvas unit.
    if (!(unitPx > 0)) throw std::invalid_argument("Canvas needs a positive unit");
    px_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f);
}

void Canvas::Clear(Color c) {
    // Replaces what was there instead of blending, and premultiplies because the whole buffer is
    // kept that way.
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

// Source-over blending of a straight colour onto premultiplied pixels. Half-opaque white over
// opaque black gives 0.5 + 0 * 0.5 = 0.5 at alpha 0.5 + 1 * 0.5 = 1. Coordinates are not checked,
// so callers clip to the canvas first.
void Canvas::Blend(int x, int y, Color c, float alpha) {
    const float a = Clamp01(c.a * alpha);
    if (a <= 0) return;
    float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float keep = 1.0f - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
    if (opacity <= 0) return;
    // One pixel of margin for the anti-aliased edge.
    const Rect b = shape.Bounds();
    // The ranges are clipped to the canvas, as Blend requires; x1 and y1 are exclusive.
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 * unit_)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 * unit_)) - 1);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1 * unit_)) + 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1 * unit_)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) / unit_, (static_cast<float>(y) + 0.5f) / unit_};
            // Multiplying by unit_ gives the distance in pixels. A centre right on the edge is
            // half covered, one half a pixel inside is fully covered, and one half a pixel outside
            // is not covered.
            const float coverage = Clamp01(0.5f - shape.Distance(p) * unit_);
            if (coverage <= 0) continue;
            Blend(x, y, paint.At(p), coverage * opacity);
        }
    }
}

void Canvas::Stroke(const Shape& shape, float width, const Paint& paint, float opacity) {
    Fill(shape.Outline(width), paint, opacity);
}

void Canvas::FillWrapped(const Shape& shape, const Paint& paint, float opacity) {
    const float w = Width(), h = Height();
    const Rect canvas{0, 0, w, h};
    // Draws copies one canvas size apart in both directions, so what sticks out on one side comes
    // back in on the opposite side and the picture tiles.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Vec2 offset{static_cast<float>(dx) * w, static_cast<float>(dy) * h};
            const Shape moved = shape.Translated(offset);
            if (moved.Bounds().Intersection(canvas).IsEmpty()) continue;
            // The paint is shifted along with the shape, so a gradient matches across the seam.
            // Capturing it by reference works because Fill finishes within this iteration.
            const Paint& src = paint;
            Fill(moved, Paint(Paint::ColorFn([&src, offset](Vec2 p) { return src.At(p - offset); })),
                 opacity);
        }
    }
}

void Canvas::Glow(const Shape& shape, const Paint& paint, float radius, float strength) {
    Shadow(shape, paint, radius, {0, 0}, strength);
}

void Canvas::Shadow(const Shape& shape, const Paint& paint, float radius, Vec2 offset, float strength) {
    if (strength <= 0) return;
    const float reachPx = std::max(radius * unit_, 0.0f);
    // Work on the shape's box grown by the blur's reach, clipped to the canvas.
    const Rect b = shape.Bounds();
    // The extra pixels make room for the spread of the box passes. A reach of 10 pixels means a
    // sigma of 4 and half = 4; three passes spread 12 pixels, which is the pad.
    const int pad = static_cast<int>(std::ceil(reachPx)) + 2;
    // The offset is rounded down to whole pixels, so fractions of a pixel are lost.
    const int ox = static_cast<int>(std::floor(offset.x * unit_));
    const int oy = static_cast<int>(std::floor(offset.y * unit_));
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 * unit_)) - pad + ox);
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 * unit_)) - pad + oy);
    const int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1 * unit_)) + pad + ox);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1 * unit_)) + pad + oy);
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<float> mask(static_cast<std::size_t>(w) * h, 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Taking off ox and oy again samples the shape where it really lies; the shift exists
            // only in where the mask is placed.
            const Vec2 p{(static_cast<float>(x + x0 - ox) + 0.5f) / unit_,
                         (static_cast<float>(y + y0 - oy) + 0.5f) / unit_};
            mask[static_cast<std::size_t>(y) * w + x] = Clamp01(0.5f - shape.Distance(p) * unit_);
        }
    }
    // The blur fades out by about 2.5 standard deviations.
    BoxBlur(mask, w, h, reachPx / 2.5f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A strength above 1 thickens the halo: at 2, a mask value of 0.3 counts as 0.6, and
            // from 0.5 upwards it is fully opaque before the paint's own alpha.
            const float m = mask[static_cast<std::size_t>(y) * w + x] * strength;
            if (m <= 1e-4f) continue;
            // The paint is sampled at the destination pixel, so unlike in FillWrapped a gradient
            // does not move with the offset.
            const Vec2 p{(static_cast<float>(x + x0) + 0.5f) / unit_,
                         (static_cast<float>(y + y0) + 0.5f) / unit_};
            Blend(x + x0, y + y0, paint.At(p), Clamp01(m));
        }
    }
}

void Canvas::DrawImage(const Image& image, int xPx, int yPx, float opacity) {
    // Position and size are in pixels, one image pixel to one canvas pixel, whatever the unit.
    // Parts outside are skipped, so negative positions are fine.
    for (int y = 0; y < image.height; ++y) {
        const int ty = y + yPx;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < image.width; ++x) {
            const int tx = x + xPx;
            if (tx < 0 || tx >= width_) continue;
            const Rgba s = image.At(x, y);
            if (s.a == 0) continue;
            Blend(tx, ty, {s.r / 255.0f, s.g / 255.0f, s.b / 255.0f, s.a / 255.0f}, opacity);
        }
    }
}

void Canvas::Tint(Color tint) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        // Colours are stored multiplied by alpha, so they must take tint.a as well; otherwise the
        // division in ToImage would brighten them.
        px_[i] *= tint.r * tint.a;
        px_[i + 1] *= tint.g * tint.a;
        px_[i + 2] *= tint.b * tint.a;
        px_[i + 3] *= tint.a;
    }
}

Image Canvas::ToImage() const {
    Image img(width_, height_);
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        const float a = Clamp01(px_[i + 3]);
        const std::uint8_t a8 = ToByte(a);
        img.pixels[i + 3] = a8;
        // Pixels that round to alpha 0 stay black for now, which also keeps the division below
        // away from zero.
        if (a8 == 0) continue;
        for (std::size_t c = 0; c < 3; ++c) img.pixels[i + c] = ToByte(px_[i + c] / a);
    }
    // Edge bleed: two rings of transparent pixels take the mean colour of their drawn neighbours.
    std::vector<std::uint8_t> filled(img.pixels.size() / 4, 0);
    // Kept apart from alpha, because a pixel coloured by the first pass still has alpha 0 but must
    // count as a source in the second.
    for (std::size_t i = 0; i < filled.size(); ++i) filled[i] = img.pixels[i * 4 + 3] != 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads the old arrays and writes the new ones, so colour spreads by exactly one
        // pixel. Writing in place would smear it along the scan direction.
        std::vector<std::uint8_t> next = img.pixels;
        std::vector<std::uint8_t> nextFilled = filled;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t idx = static_cast<std::size_t>(y) * width_ + x;
                if (filled[idx]) continue;
                unsigned sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * width_ + nx;
                        if (!filled[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += img.pixels[j * 4 + c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                // Adding n / 2 rounds to the nearest value: a sum of 500 over 3 neighbours gives
                // 501 / 3 = 167. Only colour is written; alpha remains 0, so the pixel stays
                // invisible.
                for (int c = 0; c < 3; ++c)
                    next[idx * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
                nextFilled[idx] = 1;
            }
        }
        img.pixels = std::move(next);
        filled = std::move(nextFilled);
    }
    return img;
}

}  // namespace cadence::art
