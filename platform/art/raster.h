#pragma once

// A small anti-aliased rasteriser built on signed distances: every shape answers "how far is this point
// from my edge" (negative inside), and a pixel's coverage is that distance, in pixels, mapped to 0..1.
// Distances make outlines, offsets and unions exact at the edge and keep pictures crisp at any size.

#include <functional>
#include <vector>

#include "platform/art/image.h"

namespace cadence::art {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}

/// An axis-aligned box from (x0, y0) to (x1, y1), y pointing down.
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Rect Around(Vec2 centre, float halfW, float halfH) {
        return {centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH};
    }
    Rect Grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    Rect Union(const Rect& o) const;
    Rect Intersection(const Rect& o) const;
    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

/// A filled region given by its signed distance (negative inside) and a box that holds it.
/// Coordinates are in the canvas's units (see Canvas); angles in degrees, 0 = +x, 90 = +y (down).
class Shape {
  public:
    using DistanceFn = std::function<float(Vec2)>;

    Shape(DistanceFn distance, Rect bounds) : distance_(std::move(distance)), bounds_(bounds) {}

    float Distance(Vec2 p) const { return distance_(p); }
    const Rect& Bounds() const { return bounds_; }

    static Shape Circle(Vec2 centre, float radius);
    /// Ring of the given width centred on the circle of `radius`.
    static Shape Ring(Vec2 centre, float radius, float width);
    /// Ellipse with half-axes (rx, ry); the distance is a close approximation away from the edge.
    static Shape Ellipse(Vec2 centre, float rx, float ry);
    static Shape Box(Rect r) { return RoundedRect(r, 0.0f); }
    /// Box with all four corners rounded by `radius` (clamped to half the shorter side).
    static Shape RoundedRect(Rect r, float radius);
    /// Any simple polygon (either winding); corners stay sharp.
    static Shape Polygon(std::vector<Vec2> points);
    /// Regular star with `points` tips, the first tip at angle `rotationDeg`.
    static Shape Star(Vec2 centre, float outerRadius, float innerRadius, int points, float rotationDeg);
    /// A bar from a to b of the given width with round caps.
    static Shape Line(Vec2 a, Vec2 b, float width);
    /// Bars through consecutive points with round joins and caps.
    static Shape Polyline(std::vector<Vec2> points, float width);
    /// A bar along the circle arc from startDeg sweeping sweepDeg (positive = clockwise on screen), round
    /// caps.
    static Shape Arc(Vec2 centre, float radius, float startDeg, float sweepDeg, float width);

    /// Everything within `amount` of this shape (negative shrinks); grown corners turn round.
    Shape Grown(float amount) const;
    /// A band of `width` centred on this shape's edge.
    Shape Outline(float width) const;
    /// A band of `width` just inside this shape's edge.
    Shape InnerOutline(float width) const;
    Shape Union(const Shape& other) const;
    Shape Intersect(const Shape& other) const;
    Shape Subtract(const Shape& other) const;
    Shape Translated(Vec2 offset) const;
    Shape Rotated(Vec2 pivot, float degrees) const;
    Shape Scaled(Vec2 pivot, float factor) const;
    /// Mirror image across the vertical line x = axisX.
    Shape MirroredX(float axisX) const;
    /// Mirror image across the horizontal line y = axisY.
    Shape MirroredY(float axisY) const;

  private:
    DistanceFn distance_;
    Rect bounds_;
};

inline Shape operator|(const Shape& a, const Shape& b) {
    return a.Union(b);
}
inline Shape operator&(const Shape& a, const Shape& b) {
    return a.Intersect(b);
}
inline Shape operator-(const Shape& a, const Shape& b) {
    return a.Subtract(b);
}

/// Colour as a function of position: solid, linear or radial gradient with stops, or any function.
class Paint {
  public:
    struct Stop {
        float offset;  // 0..1 along the gradient
        Color color;
    };
    using ColorFn = std::function<Color(Vec2)>;

    Paint(Color solid);  // implicit: a colour is a solid paint
    explicit Paint(ColorFn fn) : fn_(std::move(fn)) {}

    /// Colour from a (offset 0) to b (offset 1), clamped beyond; stops sorted by offset.
    static Paint Linear(Vec2 a, Vec2 b, std::vector<Stop> stops);
    static Paint Linear(Vec2 a, Color ca, Vec2 b, Color cb) { return Linear(a, b, {{0, ca}, {1, cb}}); }
    /// Colour by distance from the centre: offset 0 at the centre, 1 at `radius` and beyond.
    static Paint Radial(Vec2 centre, float radius, std::vector<Stop> stops);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer) {
        return Radial(centre, radius, {{0, inner}, {1, outer}});
    }

    Color At(Vec2 p) const { return fn_(p); }

  private:
    ColorFn fn_;
};

/// A premultiplied floating-point drawing surface. Shapes, widths and radii are given in units of
/// `unitPx` pixels, so a picture drawn in units 0..1 comes out the same at any pixel size.
class Canvas {
  public:
    /// widthPx, heightPx >= 1; unitPx > 0 is how many pixels one drawing unit spans.
    Canvas(int widthPx, int heightPx, float unitPx = 1.0f);

    int WidthPx() const { return width_; }
    int HeightPx() const { return height_; }
    float UnitPx() const { return unit_; }
    /// Canvas size in units.
    float Width() const { return static_cast<float>(width_) / unit_; }
    float Height() const { return static_cast<float>(height_) / unit_; }
    /// A length of `px` pixels in units: keeps hairlines visible at small sizes.
    float Px(float px) const { return px / unit_; }

    /// Replaces every pixel with `color`.
    void Clear(Color color);
    /// Paints the shape over what is there (source-over), scaled by `opacity` 0..1.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    /// Paints a band of `width` units centred on the shape's edge.
    void Stroke(const Shape& shape, float width, const Paint& paint, float opacity = 1.0f);
    /// Fills the shape and its copies one canvas width/height away, so the picture tiles seamlessly.
    void FillWrapped(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    /// A soft blurred copy of the shape (radius = reach of the blur in units), painted over what is there:
    /// call it before Fill to put a glow under the shape. `strength` scales the glow's opacity.
    void Glow(const Shape& shape, const Paint& paint, float radius, float strength = 1.0f);
    /// Glow moved by `offset` units: a soft drop shadow.
    void Shadow(const Shape& shape, const Paint& paint, float radius, Vec2 offset, float strength = 1.0f);
    /// Composites a straight-alpha picture with its top-left corner at pixel (xPx, yPx).
    void DrawImage(const Image& image, int xPx, int yPx, float opacity = 1.0f);
    /// Multiplies the colour and alpha of every pixel by `tint`, as a tinted sprite is drawn.
    void Tint(Color tint);

    /// The canvas as straight-alpha RGBA8, with edge bleed into fully transparent pixels.
    Image ToImage() const;

  private:
    void Blend(int x, int y, Color c, float alpha);

    int width_;
    int height_;
    float unit_;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace cadence::art
