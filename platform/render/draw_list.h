#pragma once
// Geometry ready for SDL_RenderGeometry: vertices in output pixels, grouped in batches that share
// a texture and blend mode, kept in drawing order.
#include <cstdint>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/render/types.h"

struct SDL_Renderer;

namespace cadence {

/// Same memory layout as SDL_Vertex: position in output pixels, colour, texture coordinate 0..1.
struct Vertex {
    float x, y;
    Color32 color;
    float u, v;
};

/// One SDL_RenderGeometry call: indices are relative to firstVertex.
struct DrawBatch {
    Texture* texture = nullptr;  ///< nullptr draws flat colour
    BlendMode blend = BlendMode::Alpha;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList {
  public:
    void Clear();
    /// Starts a new batch when texture or blend differ from the last one.
    void SetState(Texture* texture, BlendMode blend);
    /// Appends a quad (corners in order around it) in output pixels.
    void AddQuad(const Vertex (&corners)[4]);
    /// Appends triangles: vertices in output pixels, indices into `vertices`.
    void AddTriangles(const Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }

    /// Sends every batch to renderer in order (textures uploaded on first use).
    void Submit(SDL_Renderer* renderer) const;

  private:
    DrawBatch& Current(uint32_t extraVertices);
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
    Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    bool open_ = false;
};

/// What a display draws into: the camera's projection (world units → output pixels) and the list.
class DrawContext {
  public:
    DrawContext(DrawList& list, Rect2 view, int width, int height);

    DrawList& list() { return list_; }
    const Rect2& view() const { return view_; }
    float pixelsPerUnit() const { return ppu_; }
    /// World point to output pixels (top-left origin).
    Vec2 ToPixels(Vec2 world) const { return {(world.x - view_.x) * ppu_, (top_ - world.y) * ppu_}; }

    /// Textured quads larger than this on screen are drawn as pieces no larger.
    static constexpr float kMaxQuadPixels = 256;
    /// A quad given by its world corners (in order around it) and texture coordinates.
    void Quad(Texture* texture, BlendMode blend, const Vec2 (&world)[4], const Vec2 (&uv)[4], Color color);
    /// A quad whose texture repeats: uv may run outside 0..1 and the quad is cut at whole-texture
    /// lines (SDL clamps texture coordinates). The quad must be a parallelogram (p0, p1, p2, p3).
    void RepeatingQuad(Texture* texture, BlendMode blend, const Vec2 (&world)[4], Vec2 uvMin, Vec2 uvMax,
                       Color color);

  private:
    DrawList& list_;
    Rect2 view_;
    float top_ = 0;
    float ppu_ = 1;
};

}  // namespace cadence
