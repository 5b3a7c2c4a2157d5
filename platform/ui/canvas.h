#pragma once
// The canvas an interface is drawn on, its scaling to the screen, and the two helpers that act on
// whole sub-trees: groups (alpha, interactable, blocking) and rectangular masks.
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace cadence {

enum class RenderMode {
    ScreenSpaceOverlay = 0,  ///< over the world, in screen space
    ScreenSpaceCamera = 1,   ///< fills the camera's view; its elements have true world positions
    WorldSpace = 2,          ///< placed in the world by its Transform (1 canvas unit = its scale)
};
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  ///< log-blend of width and height ratios by matchWidthOrHeight
    Expand = 1,              ///< the whole reference area fits on the screen ("fit")
    Shrink = 2,              ///< the reference area covers the screen
};
CADENCE_ENUM(RenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2});
CADENCE_ENUM(ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1});
CADENCE_ENUM(ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2});

/// Root of an interface. Its object's RectTransform is driven to the canvas area (screen and
/// camera modes): referenceResolution scaled to the screen by the scale mode. Elements are drawn
/// after the world, canvases by sortingOrder (ties: the order enabled), each canvas's elements in
/// hierarchy order (parent before children, siblings in order), so later ones are on top.
/// A Canvas below another canvas is part of that canvas and has no effect of its own.
class Canvas : public ComponentBase<Canvas> {
  public:
    CADENCE_TYPE(Canvas);
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};  ///< canvas units
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  ///< 0 = match width, 1 = match height (MatchWidthOrHeight)
    float scaleFactor = 1;         ///< screen pixels per canvas unit (ConstantPixelSize)
    int sortingOrder = 0;
    Ref<Camera> worldCamera;   ///< camera and world modes; Camera::main() when empty
    float planeDistance = 10;  ///< camera mode: units in front of the camera (z)

    /// Screen pixels per canvas unit on a width x height screen (screen and camera modes).
    float ScaleFor(int width, int height) const;
    /// The canvas area in canvas units on a width x height screen.
    Vec2 SizeFor(int width, int height) const;

    /// Canvas-object local space → screen pixels on a width x height screen; false when a camera
    /// mode finds no camera.
    bool RootToScreen(int width, int height, Affine2& out) const;
    /// Places the canvas object for a width x height screen: its RectTransform takes the canvas
    /// area; camera mode also moves its Transform onto the camera's view.
    void DriveRoot(int width, int height);
    /// Not below another enabled canvas.
    bool isRootCanvas() const;
    /// The camera used by camera and world modes (nullptr when none is enabled).
    Camera* camera() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UISystem;
    uint64_t enableSerial_ = 0;
};

/// Applies to its object and everything below: alpha multiplies the drawn colours, interactable
/// false disables the controls, blocksRaycasts false lets the pointer through.
class CanvasGroup : public ComponentBase<CanvasGroup> {
  public:
    CADENCE_TYPE(CanvasGroup);
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

/// Clips everything below its object to its rectangle, on screen and for the pointer (an element
/// outside the visible part cannot be hit). Rotated masks clip to their screen bounding box.
class RectMask : public ComponentBase<RectMask> {
  public:
    CADENCE_TYPE(RectMask);
};

}  // namespace cadence
