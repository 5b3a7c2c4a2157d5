#pragma once
// The orthographic camera: what part of the world the screen shows.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/render/registry_slot.h"
#include "platform/render/types.h"

namespace cadence {

/// Looks along +z from its transform's position (its rotation is not applied). The view is
/// 2 * orthographicSize units tall and as wide as the screen's aspect makes it. Screen points are
/// pixels with the origin at the top left, as Input reports them; z of a screen point is the
/// distance in units in front of the camera.
class Camera : public ComponentBase<Camera> {
  public:
    CADENCE_TYPE(Camera);
    float orthographicSize = 5;  ///< half the view height, world units
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
    int depth = 0;         ///< cameras draw in increasing depth; the lowest clears the view
    int cullingMask = ~0;  ///< bit n set: draws displays whose object is on layer n

    /// The camera that game code means by "the camera": the first enabled one tagged "MainCamera",
    /// else the enabled camera of lowest depth; nullptr when none.
    static Camera* main();

    /// Width / height of the screen (Screen::width() / Screen::height()).
    static float aspect();

    /// World point to screen pixels (top-left origin) for the current screen size.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Screen pixels (top-left origin, z = units in front of the camera) to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The world rectangle the camera shows on the current screen.
    Rect2 ViewRect() const;

    /// The same for an output of width x height pixels (screenshots of any size).
    Rect2 ViewRect(int width, int height) const;
    Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;
    Vec3 ScreenToWorldPoint(Vec3 screen, int width, int height) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

  private:
    friend class Renderer;
    RegistrySlot slot_;
};

}  // namespace cadence
