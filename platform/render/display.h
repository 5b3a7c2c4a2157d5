#pragma once
// Base of everything the renderer draws for a scene object (sprites, lines, trails, particles,
// meshes): material, sorting, and the visibility the renderer tracks.
#include "platform/content/reflect.h"
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/registry_slot.h"
#include "platform/render/types.h"

namespace cadence {

class DrawContext;

/// Only enabled displays on active objects are known to the renderer (they join in OnEnable and
/// leave in OnDisable), so switched-off scenery costs nothing. Draw order: sorting layer (the order
/// of SortingLayers), then sortingOrder, then farther z first, then creation order.
/// Visibility: when the world bounds start to overlap the view of some camera, every component of
/// the object gets OnBecameVisible; when they overlap no camera's view any more, OnBecameInvisible.
/// Notices are sent after the frame's drawing. A display that is switched off leaves quietly (its
/// object is inactive or it was disabled) and starts unseen when switched on again.
class Display : public Component {
  public:
    CADENCE_TYPE(Display);
    Display();
    Display(const Display& other);

    std::shared_ptr<Material> material;
    std::string sortingLayer = "Default";  ///< one of SortingLayers::Names()
    int sortingOrder = 0;                  ///< higher draws later (on top) within the layer

    /// Visible to some camera as of the last drawn frame.
    bool isVisible() const { return visible_; }

    /// World-space bounds of what would be drawn; false when there is nothing to draw.
    /// toWorld is the object's local-to-world matrix, computed once per frame by the renderer.
    virtual bool WorldBounds(const Affine& toWorld, Rect2& out) const = 0;
    /// Appends this display's geometry.
    virtual void Draw(DrawContext& context, const Affine& toWorld) const = 0;
    /// The picture most of its geometry uses (displays sorted equal are grouped by it so that they
    /// share draw calls); nullptr for flat colour.
    virtual const Texture* BatchTexture() const { return nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    ~Display() override;

  private:
    friend class Renderer;
    uint64_t serial_ = 0;
    bool visible_ = false;
    // The sorting layer's index, looked up again only when the name or the layer list changes.
    std::string cachedLayerName_;
    int cachedLayerIndex_ = -1;
    uint64_t cachedLayerGeneration_ = 0;
    // Sort keys as of the last frame: the renderer sorts again only when one changes.
    uint64_t sortKey_ = 0, sortKey2_ = 0;
    RegistrySlot slot_;
};

}  // namespace cadence
