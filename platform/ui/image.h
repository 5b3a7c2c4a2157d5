#pragma once
// Interface image: a sprite (or flat colour) over the element's rectangle, simple, nine-sliced or
// filled (horizontal, vertical, radial).
#include <memory>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace cadence {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
/// fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
/// Radial360 Bottom 0 / Right 1 / Top 2 / Left 3.
enum class FillOrigin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };
CADENCE_ENUM(ImageType, {"Simple", 0}, {"Sliced", 1}, {"Filled", 2});
CADENCE_ENUM(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 4});

/// Border of a nine-sliced sprite in sprite pixels; corners keep their size, edges and centre stretch.
struct SliceBorder {
    CADENCE_TYPE(SliceBorder);
    float left = 0, bottom = 0, right = 0, top = 0;
};

/// With no sprite the rectangle is flat `color`. Sliced: the sprite's border pieces are drawn at
/// border pixels × 100 / the sprite's pixels-per-unit / pixelsPerUnitMultiplier canvas units (scaled
/// down together when the rectangle is smaller). Filled: fillAmount (0..1) of the picture from
/// fillOrigin; Radial360 sweeps fillAmount × 360 degrees about the centre, clockwise on screen
/// when fillClockwise.
class Image : public ComponentBase<Image, Graphic> {
  public:
    CADENCE_TYPE(Image);
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  ///< Simple and Filled: keep the sprite's shape, centred
    SliceBorder border;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;

    Texture* mainTexture() const override;
    void PopulateMesh(const Rect2& rect, const MeshContext& context, UIMesh& out) override;
};

/// The part of `rect` a radial fill shows, as a fan around its first point (the centre), then the
/// boundary from the start direction (origin) sweeping amount × 360 degrees (clockwise on screen,
/// y up, when clockwise). Empty for amount <= 0; the centre and the four corners for amount >= 1.
std::vector<Vec2> RadialFillPolygon(const Rect2& rect, float amount, FillOrigin360 origin, bool clockwise);

}  // namespace cadence
