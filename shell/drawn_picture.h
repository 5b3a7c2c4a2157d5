#pragma once
// Gives the Image beside it a picture drawn by the shell's own code: the screens' backdrop, button
// faces, panels, slider knobs, check marks, the logo and icons. The picture is drawn once per
// process for each set of values and shared.
#include <memory>
#include <string>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

class Sprite;

class DrawnPicture : public ComponentBase<DrawnPicture> {
  public:
    CADENCE_TYPE(DrawnPicture);
    /// backdrop (width, height), button (radius, lip), panel (radius, rim), knob (size),
    /// check (size), logo (height), icon (icon, size). Sizes in pixels.
    std::string picture = "panel";
    std::string icon;  ///< Play, Settings, Back, Close, Language, Music, Sound, ...
    int width = 1280;
    int height = 256;
    int size = 64;
    int radius = 24;
    int lip = 8;
    int rim = 0;
    /// A large picture split into columns x rows (1 x 1: whole); `tile` is the part shown, row 0
    /// at the top. The software renderer maps textures wider than about 512 pixels wrongly, so wide
    /// pictures are shown as tiles side by side.
    Vec2 tiles{1, 1};
    Vec2 tile{0, 0};

    void Awake() override;

    /// The sprite these values draw (100 pixels per unit, so one pixel is one canvas unit when
    /// nine-sliced). Throws std::invalid_argument naming the value that is wrong.
    std::shared_ptr<Sprite> Draw() const;
};

}  // namespace cadence
