// art_sheet: draws every picture of the game onto one contact sheet PNG, for reviewing the art.
// Usage: art_sheet OUTPUT.png

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "platform/art/raster.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace art = cadence::art;
using art::Canvas;
using art::Color;
using art::Image;
using art::Rect;
using art::Shape;

namespace {

// The sheet colour fills the canvas first; panels, labels and section titles are then drawn over
// it in the other three.
const Color kSheet = Color::Hex(0x15172c);
const Color kPanel = Color::Hex(0x23274a);
const Color kLabel = Color::Hex(0xb9c2ff);
const Color kTitle = Color::Hex(0xffffff);

// Draws text with its top-left corner at (x, y). stb_easy_font turns the string into quads in
// unscaled units from the origin, and each quad is filled here as a box after scaling and
// shifting. The colours stored in the vertices are ignored in favour of the argument.
void Text(Canvas& c, float x, float y, const std::string& s, Color color, float scale) {
    // The library takes a non-const, zero-terminated char pointer, so the string is copied into a
    // writable buffer first.
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    // A quad takes 64 bytes, so the buffer holds 937 of them, and the library stops adding quads
    // when it is full. Being static, the buffer is overwritten by each call and cannot be shared
    // between threads.
    static char vertices[60000];
    const int quads = stb_easy_font_print(0, 0, buf.data(), nullptr, vertices, sizeof(vertices));
    const float* v = reinterpret_cast<const float*>(vertices);
    for (int q = 0; q < quads; ++q) {
        const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
        // A vertex is 16 bytes, or four floats, so p[0] and p[1] belong to the first corner and
        // p[8] and p[9] to the third, the one diagonally opposite. Two opposite corners are enough
        // for an upright box.
        const float x0 = p[0], y0 = p[1], x1 = p[8], y1 = p[9];
        c.Fill(Shape::Box({x + x0 * scale, y + y0 * scale, x + x1 * scale, y + y1 * scale}), color);
    }
}

// Measures in the same unscaled units as Text() and then scales, so centring works only if both
// are given the same scale.
float TextWidth(const std::string& s, float scale) {
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    return static_cast<float>(stb_easy_font_width(buf.data())) * scale;
}

// Lays cells out in rows under section titles.
class Sheet {
  public:
    // Keeps a reference, so the canvas must outlive the sheet. Callers may also draw on that
    // canvas directly, as the scenes do inside their panels.
    explicit Sheet(Canvas& c) : c_(c) {}

    // Ends the current row, leaves a gap of 14 and reserves 34 for the title. On a fresh sheet the
    // title is at y = 14 and the first row of cells at 48.
    void Section(const std::string& title) {
        NewRow();
        y_ += 14;
        Text(c_, kPad, y_, title, kTitle, 2.5f);
        y_ += 34;
    }

    // A labelled panel holding the picture, centred.
    void Cell(const Image& img, const std::string& label, int minW = 0) {
        // The panel takes the widest of the picture with 8 px on each side, the requested minimum
        // and the label with 6 px on each side. A 96 px skin needs 112, so a minimum of 150
        // decides and gives the skins even columns.
        const int w = std::max({img.width + 16, minW, static_cast<int>(TextWidth(label, 1.5f)) + 12});
        // Of the 36 extra pixels, 8 lie above the picture and 28 below it for the label.
        const int h = img.height + 36;
        // Place() may start a new row and so change x_ and y_; it has to run before anything is
        // drawn at them.
        Place(w, h);
        c_.Fill(Shape::RoundedRect({float(x_), float(y_), float(x_ + w), float(y_ + h)}, 8), kPanel);
        c_.DrawImage(img, x_ + (w - img.width) / 2, y_ + 8);
        Text(c_, float(x_) + (float(w) - TextWidth(label, 1.5f)) / 2, float(y_ + h - 22), label, kLabel,
             1.5f);
        Advance(w, h);
    }

    // A panel of a given size whose contents the caller draws at the returned top-left corner.
    std::pair<int, int> Panel(int w, int h, const std::string& label) {
        Place(w, h + 28);
        // The corner is saved before Advance() moves x_ on to the next cell, since the caller
        // draws there afterwards.
        const int px = x_, py = y_;
        c_.Fill(Shape::RoundedRect({float(x_), float(y_), float(x_ + w), float(y_ + h + 28)}, 8), kPanel);
        Text(c_, float(x_) + (float(w) - TextWidth(label, 1.5f)) / 2, float(y_ + h + 8), label, kLabel, 1.5f);
        Advance(w, h + 28);
        return {px, py};
    }

    // The y position moves only if the row holds something, so repeated calls, or a Section()
    // right after NewRow(), add no empty space.
    void NewRow() {
        if (rowH_ > 0) y_ += rowH_ + kPad;
        x_ = kPad;
        rowH_ = 0;
    }
    // Includes the row still being filled, so the caller need not close the last row before
    // cropping.
    int Bottom() const { return y_ + rowH_ + kPad; }

  private:
    static constexpr int kPad = 16;
    void Place(int w, int) {
        // Wraps when the cell's right edge would enter the margin, which on a 1600 px canvas means
        // passing 1584. The first cell of a row never wraps, so one that is too wide stays where
        // it is instead of leaving an empty row.
        if (x_ + w > c_.WidthPx() - kPad && x_ > kPad) NewRow();
    }
    void Advance(int w, int h) {
        x_ += w + 10;
        // The row grows to its tallest cell, so cells of mixed heights share a top edge and the
        // next row clears them all.
        rowH_ = std::max(rowH_, h);
    }

    Canvas& c_;
    int x_ = kPad, y_ = 0, rowH_ = 0;
};

// Repeats a picture into a strip so seams would show.
Image Tiled(const Image& tile, int nx, int ny, Color tint = {1, 1, 1, 1}) {
    Canvas c(tile.width * nx, tile.height * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) c.DrawImage(tile, i * tile.width, j * tile.height);
    // Tinting comes after all copies are drawn because it works on the whole canvas.
    c.Tint(tint);
    return c.ToImage();
}

// The overlay goes second so that it lies on top. The result has the tile's size, so both pictures
// should be made for the same block size.
Image OnTile(const Image& tile, const Image& overlay) {
    Canvas c(tile.width, tile.height);
    c.DrawImage(tile, 0, 0);
    c.DrawImage(overlay, 0, 0);
    return c.ToImage();
}

// A small level scene assembled from the pictures, to judge them together.
void DrawScene(Canvas& sheet, int x0, int y0, int w, int h, const art::Palette& pal, Color bgTint, int skin) {
    const int u = 48;  // pixels a block
    // The scene gets a canvas of its own, so the background tint below cannot touch the rest of
    // the sheet.
    Canvas c(w, h);
    const Image bg = art::Background(0, h);
    for (int x = 0; x < w; x += bg.width) c.DrawImage(bg, x, 0);
    // Tinted before the ground and pieces are drawn, so that only the background takes the colour.
    c.Tint(bgTint);
    // The ground fills the bottom two blocks. At a height of 336 its top is at 336 - 96 = 240, and
    // y grows downwards, so pieces standing on it subtract their height from this value.
    const int groundY = h - 2 * u;
    const Image ground = art::GroundTile(2 * u, pal);
    for (int x = 0; x < w; x += ground.width) c.DrawImage(ground, x, groundY);
    // The line is 12 px high and raised by 6, so it straddles the top of the ground.
    c.DrawImage(art::GroundLine(w, 12, pal), 0, groundY - 6);
    const Image block = art::BlockTile(u, pal);
    const Image edgeTop = art::BlockBorder(true, false, false, false, u, pal);
    // Takes block coordinates, with row 0 resting on the ground: with groundY at 240, row 0 starts
    // at 192 and row 1 at 144.
    auto blockAt = [&](int bx, int by, bool topEdge) {
        c.DrawImage(block, bx * u, groundY - (by + 1) * u);
        if (topEdge) c.DrawImage(edgeTop, bx * u, groundY - (by + 1) * u);
    };
    // The square's top is three blocks above the ground and its bottom two, so it is shown in
    // mid-jump; the two dots after it trail off to its left, smaller and fainter with distance.
    c.DrawImage(art::SquareSkin(skin, u), 2 * u, groundY - 3 * u);
    c.DrawImage(art::ParticleDot(u / 3, Color::Hex(0xffd23f, 0.7f)), 1 * u + u / 2, groundY - 2 * u - u / 2);
    c.DrawImage(art::ParticleDot(u / 4, Color::Hex(0xffd23f, 0.5f)), 1 * u, groundY - 2 * u - u / 3);
    c.DrawImage(art::Pad(art::PadKind::Jumper, u), 4 * u, groundY - u / 2);
    c.DrawImage(art::Spike(u, pal), 7 * u, groundY - u);
    c.DrawImage(art::Spike(u, pal), 8 * u, groundY - u);
    c.DrawImage(art::HalfSpike(u, pal), 9 * u, groundY - u / 2);
    // Three blocks in a row with one more on the last form a step.
    for (int i = 0; i < 3; ++i) blockAt(11 + i, 0, true);
    blockAt(13, 1, true);
    c.DrawImage(art::Orb(art::OrbKind::Jump, u), 15 * u, groundY - 4 * u);
    c.DrawImage(art::Spike(u, pal), 16 * u, groundY - u);
    c.DrawImage(art::Spike(u, pal), 17 * u, groundY - u);
    c.DrawImage(art::Pad(art::PadKind::JumpBoost, u), 19 * u, groundY - u / 2);
    c.DrawImage(art::Portal(art::PortalKind::Fly, u), 21 * u, groundY - art::PortalHeightPx(u) - u / 2);
    c.DrawImage(art::Orb(art::OrbKind::Gravity, u), 23 * u, groundY - 3 * u);
    sheet.DrawImage(c.ToImage(), x0, y0);
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when drawing or writing throws, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: art_sheet OUTPUT.png\n");
        return 2;
    }
    try {
        const int width = 1600;
        // The height is only an upper limit, cropped at the end. Rows that go below 3000 would be
        // lost, so raise it when the sheet outgrows it.
        Canvas c(width, 3000);
        c.Clear(kSheet);
        Sheet s(c);

        s.Section("CADENCE");
        s.Cell(art::Logo(140), "Logo(140)");

        s.Section("Square skins  SquareSkin(i, 96)");
        for (int i = 0; i < art::kSquareSkinCount; ++i)
            s.Cell(art::SquareSkin(i, 96), std::to_string(i), 150);
        s.Section("Aircraft skins  AircraftSkin(i, 128)");
        for (int i = 0; i < art::kAircraftSkinCount; ++i)
            s.Cell(art::AircraftSkin(i, 128), std::to_string(i), 150);
        // Starts the small sizes on a row of their own under the same title, to show how the skins
        // read when shrunk.
        s.NewRow();
        for (int i = 0; i < art::kSquareSkinCount; ++i)
            s.Cell(art::SquareSkin(i, 24), std::to_string(i) + " @24", 60);
        for (int i = 0; i < art::kAircraftSkinCount; ++i)
            s.Cell(art::AircraftSkin(i, 32), std::to_string(i) + " @32", 60);

        s.Section("Hazards, pads, orbs (96 px a block)");
        s.Cell(art::Spike(96), "Spike");
        s.Cell(art::HalfSpike(96), "HalfSpike");
        s.Cell(art::Spike(96, art::Palette::Dusk()), "Spike dusk");
        s.Cell(art::Spike(96, art::Palette::Neutral()), "Spike neutral");
        s.Cell(art::Pad(art::PadKind::Jumper, 96), "Jumper");
        s.Cell(art::Pad(art::PadKind::JumpBoost, 96), "JumpBoost");
        s.Cell(art::Pad(art::PadKind::GravityJumperUp, 96), "GravityUP");
        s.Cell(art::Pad(art::PadKind::GravityJumperDown, 96), "GravityDOWN");
        s.Cell(art::Orb(art::OrbKind::Jump, 96), "Orb jump");
        s.Cell(art::Orb(art::OrbKind::Gravity, 96), "Orb gravity");
        s.Cell(art::Orb(art::OrbKind::Direction, 96), "Orb direction");

        s.Section("Portals (80 px a block), blocks and ground (96)");
        // Indexed by the enum's value, so the names must follow the order of PortalKind, and a new
        // kind needs both a name here and a higher loop bound.
        const char* portalNames[] = {"Run", "Fly", "Spider", "Rotator"};
        for (int i = 0; i < 4; ++i) s.Cell(art::Portal(static_cast<art::PortalKind>(i), 80), portalNames[i]);
        s.Cell(art::RotatorSign(true, 96), "Turn left");
        s.Cell(art::RotatorSign(false, 96), "Turn right");
        s.Cell(art::HookTile(96), "HookTile");
        const Image tile = art::BlockTile(96);
        s.Cell(tile, "BlockTile");
        // The captions count the borders switched on; "parallel" switches on the first and last
        // flags instead of two neighbouring ones.
        s.Cell(OnTile(tile, art::BlockBorder(true, false, false, false, 96)), "one");
        s.Cell(OnTile(tile, art::BlockBorder(true, true, false, false, 96)), "two");
        s.Cell(OnTile(tile, art::BlockBorder(true, true, true, false, 96)), "three");
        s.Cell(OnTile(tile, art::BlockBorder(true, true, true, true, 96)), "four");
        s.Cell(OnTile(tile, art::BlockBorder(true, false, false, true, 96)), "parallel");
        s.Cell(art::BlockBorder(true, true, true, true, 96), "border only");
        s.Cell(Tiled(art::BlockTile(96, art::Palette::Dusk()), 2, 1), "BlockTile dusk x2");
        s.Cell(Tiled(art::BlockTile(96, art::Palette::Neutral()), 2, 1), "BlockTile neutral x2");
        s.Cell(Tiled(art::GroundTile(96), 3, 1), "GroundTile x3");
        s.Cell(art::GroundLine(400, 16), "GroundLine(400,16)");

        s.Section("Backgrounds (tiled 2 x 2 to show seams; raw grey and tinted)");
        for (int v = 0; v < art::kBackgroundCount; ++v) {
            const Image bg = art::Background(v, 160);
            s.Cell(Tiled(bg, 2, 2), "Background " + std::to_string(v));
            s.Cell(Tiled(bg, 2, 2, Color::Hex(v == 0 ? 0x3a4bd0 : 0xb04ad0)), "tinted");
        }

        s.Section("Effects (white, tinted by particle colours) and icons (64)");
        s.Cell(art::ParticleDot(64), "ParticleDot");
        s.Cell(art::DustPuff(64), "DustPuff");
        s.Cell(art::ExplosionRing(96), "ExplosionRing");
        s.Cell(art::TrailSegment(96, Color::Hex(0x7df9ff)), "TrailSegment");
        // Must hold at least kIconCount names, in the order of IconKind, because the loop below
        // indexes it without a check.
        const char* iconNames[] = {"Play",     "Pause", "Retry", "Home",     "Menu",
                                   "Settings", "Back",  "Close", "Language", "Sound",
                                   "SoundOff", "Music", "Star",  "Coin",     "Lock"};
        for (int i = 0; i < art::kIconCount; ++i)
            s.Cell(art::Icon(static_cast<art::IconKind>(i), 64), iconNames[i], 84);

        s.Section("In a scene (48 px a block)");
        {
            // Panel() has to come first: it paints the panel and returns the corner the scene is
            // then drawn over. The height of 336 is seven blocks of 48, two of ground and five
            // above it.
            const auto [x, y] = s.Panel(1200, 336, "Night palette");
            DrawScene(c, x, y, 1200, 336, art::Palette::Night(), Color::Hex(0x3a4bd0), 0);
        }
        s.NewRow();
        {
            const auto [x, y] = s.Panel(1200, 336, "Dusk palette");
            DrawScene(c, x, y, 1200, 336, art::Palette::Dusk(), Color::Hex(0xb0508a), 4);
        }

        // Crop to what was used.
        const Image full = c.ToImage();
        // The limit keeps the copy below inside the drawn image even if the layout ran past the
        // canvas.
        const int used = std::min(full.height, s.Bottom());
        Image out(full.width, used);
        // Pixels are stored row by row from the top with four values each, so the first used *
        // width * 4 values are exactly the rows to keep.
        std::copy(full.pixels.begin(), full.pixels.begin() + static_cast<long>(used) * full.width * 4,
                  out.pixels.begin());
        art::WritePng(out, argv[1]);
        std::printf("wrote %s (%dx%d)\n", argv[1], out.width, out.height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
