/*
 * Turns the component's field values into a sprite for the Image beside it. Awake calls Draw,
 * which checks the tile numbers, finds the whole picture in a process-wide map or has DrawWhole
 * paint it, cuts out the wanted part and makes a texture of it. Wrong values travel up as
 * std::invalid_argument from whichever step meets them, and Awake turns them into a log line.
 */
#include "shell/drawn_picture.h"

#include <map>
#include <stdexcept>
#include <string>

#include "art/pictures.h"
#include "art/shop_art.h"
#include "platform/art/raster.h"
#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/kit/kit.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "shell/screen_icons.h"
#include "shell/shell_art.h"

namespace cadence {

CADENCE_COMPONENT(DrawnPicture, "DrawnPicture", Component) {
    t.Field("picture", &DrawnPicture::picture);
    t.Field("icon", &DrawnPicture::icon);
    t.Field("width", &DrawnPicture::width);
    t.Field("height", &DrawnPicture::height);
    t.Field("size", &DrawnPicture::size);
    t.Field("radius", &DrawnPicture::radius);
    t.Field("lip", &DrawnPicture::lip);
    t.Field("rim", &DrawnPicture::rim);
    t.Field("tiles", &DrawnPicture::tiles);
    t.Field("tile", &DrawnPicture::tile);
}

namespace {

// Returns the value it was given, so it can wrap an argument in place; `name` is the field name
// that appears in the message. Both ends, 1 and 4096, are accepted.
int Checked(int value, const char* name) {
    if (value < 1 || value > 4096) throw std::invalid_argument(std::string(name) + " must lie in 1..4096");
    return value;
}

art::Image DrawWhole(const DrawnPicture& p) {
    const std::string& kind = p.picture;
    if (kind == "backdrop")
        return shell_art::Backdrop(Checked(p.width, "width"), Checked(p.height, "height"));
    // The lip here and the rim below are passed on without Checked, which would reject the rim's
    // default of 0.
    if (kind == "button") return shell_art::ButtonFace(Checked(p.radius, "radius"), p.lip);
    if (kind == "panel") return shell_art::Panel(Checked(p.radius, "radius"), p.rim);
    if (kind == "knob") return shell_art::Knob(Checked(p.size, "size"));
    if (kind == "check") return shell_art::CheckMark(Checked(p.size, "size"));
    if (kind == "logo") return art::Logo(Checked(p.height, "height"));
    if (kind == "icon") {
        // The three icon sources are asked in a fixed order, and the first that knows the name
        // wins. An empty result from the later two only means the name is not theirs, so the error
        // comes after all have been tried.
        for (const auto& [name, value] : art::IconNames())
            if (p.icon == name) return art::Icon(value, Checked(p.size, "size"));
        if (auto screenIcon = shell_art::ScreenIcon(p.icon, Checked(p.size, "size"))) return *screenIcon;
        if (auto shopPicture = art::ShopPicture(p.icon, Checked(p.size, "size"))) return *shopPicture;
        throw std::invalid_argument("unknown icon '" + p.icon + "'");
    }
    throw std::invalid_argument("unknown picture '" + kind +
                                "' (backdrop, button, panel, knob, check, logo, icon)");
}

art::Image Tile(const art::Image& image, int columns, int rows, int column, int row) {
    // Multiplying before dividing gives neighbouring tiles the same shared edge, so no pixel is
    // lost or shown twice when the size does not divide evenly. A width of 1280 in 3 columns has
    // edges at 0, 426, 853 and 1280, so the tiles are 426, 427 and 427 wide.
    const int x0 = image.width * column / columns, x1 = image.width * (column + 1) / columns;
    const int y0 = image.height * row / rows, y1 = image.height * (row + 1) / rows;
    art::Image part(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) part.Set(x - x0, y - y0, image.At(x, y));
    return part;
}

}  // namespace

std::shared_ptr<Sprite> DrawnPicture::Draw() const {
    // The casts drop fractions, so 2.9 counts as 2. The checks below work on the whole numbers and
    // keep Tile from dividing by zero or reading outside the picture.
    const int columns = static_cast<int>(tiles.x), rows = static_cast<int>(tiles.y);
    const int column = static_cast<int>(tile.x), row = static_cast<int>(tile.y);
    if (columns < 1 || rows < 1) throw std::invalid_argument("tiles must be at least [1, 1]");
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        throw std::invalid_argument("tile must name a column and row inside tiles");

    // Drawing the backdrop takes a few hundred milliseconds; what it draws depends only on these
    // values, so the pixels are kept for the process (scenes are loaded again and again).
    static std::map<std::string, std::shared_ptr<const art::Image>> drawn;
    // The key must hold every field DrawWhole reads, or two different pictures would share pixels.
    // The tile fields stay out, so all parts of a split picture are cut from one drawing. The
    // default values give "panel||1280|256|64|24|8|0".
    const std::string key = picture + "|" + icon + "|" + std::to_string(width) + "|" +
                            std::to_string(height) + "|" + std::to_string(size) + "|" +
                            std::to_string(radius) + "|" + std::to_string(lip) + "|" + std::to_string(rim);
    auto it = drawn.find(key);
    // The drawing is finished before emplace runs, so values that make it throw leave no entry
    // behind.
    if (it == drawn.end())
        it = drawn.emplace(key, std::make_shared<art::Image>(DrawCached("shell\n" + key, [this] {
                                    return DrawWhole(*this);
                                }))).first;
    const art::Image& whole = *it->second;
    // With no more tiles than pixels in either direction, each tile is at least one pixel wide and
    // high.
    if (columns > whole.width || rows > whole.height)
        throw std::invalid_argument("more tiles than the picture has pixels");
    const art::Image part = columns == 1 && rows == 1 ? whole : Tile(whole, columns, rows, column, row);

    const std::string name = "shell/" + key + "|" + std::to_string(column) + "," + std::to_string(row);
    auto texture = Texture::FromPixels(part.width, part.height, part.pixels, name);
    if (!texture) throw std::invalid_argument("the picture could not be made into a texture");
    auto sprite = Sprite::Create(texture, 100);
    sprite->name = name;
    return sprite;
}

void DrawnPicture::Awake() {
    Image* image = GetComponent<Image>();
    if (image == nullptr) {
        Log::Error("DrawnPicture on '" + gameObject().name + "': no Image beside it");
        return;
    }
    // The sprite is assigned only after Draw has returned, so on wrong values the Image keeps the
    // sprite it had. Other kinds of exception are not caught here.
    try {
        image->sprite = Draw();
    } catch (const std::invalid_argument& error) {
        Log::Error("DrawnPicture on '" + gameObject().name + "': " + error.what());
    }
}

}  // namespace cadence
