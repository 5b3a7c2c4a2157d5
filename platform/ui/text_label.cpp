/*
 * Renders text into textures with SDL_ttf and places them inside a label's rectangle. Labels lay
 * out in canvas units but rasterise at screen pixels, so sizes are multiplied by pixels per unit
 * on the way in and divided by it on the way out. TextCache shares fonts and finished textures
 * between labels through one process-wide store, and LayoutText asks it for a texture when its key
 * changes. Drawing and Block both go through LayoutText, while PreferredSize and PrefixWidth
 * measure without rendering.
 */
#include "platform/ui/text_label.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace cadence {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMaxPixelSize = 800;

// Fonts are kept by pixel size and weight and owned here. Textures are held weakly: they live as
// long as some label holds them, and the table alone keeps none alive.
struct FontStore {
    bool initTried = false;
    bool initOk = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::set<std::string> reported;
    std::unordered_map<std::string, std::weak_ptr<Texture>> texts;
    int64_t renders = 0;
};

// Never destroyed: fonts stay open until the process ends (closing them from a static
// destructor would race SDL_ttf's own shutdown).
FontStore& Store() {
    static FontStore* store = new FontStore;
    return *store;
}

bool EnsureTtf() {
    FontStore& s = Store();
    // Start-up is attempted once and its result remembered, so a failure is logged once and later
    // calls fail quickly.
    if (!s.initTried) {
        s.initTried = true;
        s.initOk = TTF_WasInit() || TTF_Init() == 0;
        if (!s.initOk) Log::Error(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
    }
    return s.initOk;
}

void ReportOnce(const std::string& line) {
    // insert reports whether the line was new, so a failure repeated every frame is logged the
    // first time only.
    if (Store().reported.insert(line).second) Log::Error(line);
}

TTF_Font* OpenFont(int pixelSize, bool bold) {
    if (!EnsureTtf()) return nullptr;
    // Clamped before the key is built, so requests for 800 and 900 share one font.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto& fonts = Store().fonts;
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const char* path = bold ? kBoldFont : kRegularFont;
    TTF_Font* font = TTF_OpenFont(path, pixelSize);
    // A failed open isn't stored, so the next call tries again.
    if (!font) {
        ReportOnce(std::string("text: cannot open font '") + path + "': " + TTF_GetError());
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

// Drops cache entries whose texture nobody holds any more, once the table has grown.
void Prune() {
    auto& texts = Store().texts;
    static size_t limit = 256;
    if (texts.size() < limit) return;
    for (auto it = texts.begin(); it != texts.end();) {
        it = it->second.expired() ? texts.erase(it) : std::next(it);
    }
    // The next sweep waits until the table has doubled, which avoids walking it for each new text.
    // If 200 entries survive the limit becomes 400; if 100 survive it stays at 256.
    limit = std::max<size_t>(256, texts.size() * 2);
}

}  // namespace

// Counts textures made; a cache hit doesn't raise it.
int64_t TextCache::renderCount() {
    return Store().renders;
}

bool TextCache::FontAvailable() {
    return OpenFont(16, false) && OpenFont(16, true);
}

// The font stays owned by the store and is shared, so callers must not close it.
void* TextCache::Font(int pixelSize, bool bold) {
    return OpenFont(pixelSize, bold);
}

std::shared_ptr<Texture> TextCache::Render(const std::string& text, int pixelSize, bool bold, int wrapPixels,
                                           int horizontalAlign) {
    if (text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // The text goes last because it may itself contain '|', while the fields before it can't. Size
    // 24, bold, no wrap, centred "a|b" gives "24|b|0|1|a|b".
    std::string key = std::to_string(pixelSize) + '|' + (bold ? 'b' : 'r') + '|' +
                      std::to_string(wrapPixels) + '|' + std::to_string(horizontalAlign) + '|' + text;
    auto& texts = Store().texts;
    if (auto it = texts.find(key); it != texts.end()) {
        // An expired entry falls through, and the new texture replaces it below.
        if (auto held = it->second.lock()) return held;
    }
    TTF_Font* font = OpenFont(pixelSize, bold);
    if (!font) return nullptr;
    // Set before each render, because the font object is shared and still carries the alignment of
    // the last text drawn with it.
    TTF_SetFontWrappedAlign(font, horizontalAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                  : horizontalAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_LEFT);
    // Rendered white so that the label's color can tint it at draw time; a colour change then
    // needs no new texture.
    SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines at newlines only.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                          static_cast<Uint32>(std::max(0, wrapPixels)));
    if (!surface) {
        ReportOnce(std::string("text: cannot render '") + text + "': " + TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        ReportOnce(std::string("text: cannot convert a text surface: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because pitch, the surface's row stride, may be larger than w * 4,
        // while the target is tightly packed.
        std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    auto texture = Texture::FromPixels(w, h, std::move(pixels), "text");
    if (!texture) return nullptr;
    ++Store().renders;
    Prune();
    // The table keeps a weak reference only, so the caller must hold the returned pointer to keep
    // the texture.
    texts[key] = texture;
    return texture;
}

Vec2 TextCache::MeasureLine(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = OpenFont(pixelSize, bold);
    // Empty text has no width but keeps the font's height; with no font both are 0.
    if (!font || text.empty()) return {0, font ? static_cast<float>(TTF_FontHeight(font)) : 0.0f};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {0, 0};
    return {static_cast<float>(w), static_cast<float>(h)};
}

int TextCache::LineSkip(int pixelSize, bool bold) {
    TTF_Font* font = OpenFont(pixelSize, bold);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

// ---- TextLabel --------------------------------------------------------------------------

namespace {
// Screen pixels per canvas unit of the label's canvas on the current screen; the last drawn
// scale when the label is on no canvas that can be shown.
float CanvasPixelsPerUnit(const TextLabel& label, float last) {
    if (auto* rt = label.rectTransform()) {
        Affine2 root;
        if (Canvas* c = rt->FindCanvas(); c && c->RootToScreen(Screen::width(), Screen::height(), root)) {
            const float ppu = std::sqrt(root.a * root.a + root.d * root.d);
            if (ppu > 0) return ppu;
        }
    }
    // The result is positive in every case, so callers can divide by it.
    return last > 0 ? last : 1;
}
}  // namespace

void TextLabel::LayoutText(const Rect2& rect, float ppu) {
    ppu_ = ppu;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * ppu)), 1, kMaxPixelSize);
    // alignment counts row by row in threes: 5 gives column 2 and row 1, which is right and
    // middle.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Wrapping uses at least 1 pixel, since 0 would turn it off. A width of 100.5 at 1.5 pixels
    // per unit gives 150.
    Key key{text, pixelSize, bold, wrapping ? std::max(1, static_cast<int>(std::floor(rect.width * ppu))) : 0,
            column};
    if (!(key == key_)) {
        texture_ = TextCache::Render(key.text, key.pixelSize, key.bold, key.wrapPixels, key.align);
        // Stored even when the render returned nothing, so a failing text isn't retried until one
        // of its inputs changes.
        key_ = std::move(key);
    }
    // Without a texture, as for empty text, the block is one line high and has no width, so a
    // caret still has a place and a height.
    float bw = 0, bh = static_cast<float>(TextCache::LineSkip(pixelSize, bold)) / ppu;
    if (texture_) {
        bw = static_cast<float>(texture_->width()) / ppu;
        bh = static_cast<float>(texture_->height()) / ppu;
    }
    // Column 0, 1 or 2 takes none, half or all of the free width: a block of 80 in 200 starts at
    // 0, 60 or 120.
    const float x = rect.x + (rect.width - bw) * 0.5f * static_cast<float>(column);
    const float y = row == 0 ? rect.yMax() - bh : row == 1 ? rect.y + (rect.height - bh) * 0.5f : rect.y;
    lastBlock_ = {x, y, bw, bh};
}

void TextLabel::PopulateMesh(const Rect2& rect, const MeshContext& context, UIMesh& out) {
    LayoutText(rect, context.pixelsPerUnit > 0 ? context.pixelsPerUnit : 1);
    if (texture_) out.AddQuad(lastBlock_, {0, 1}, {1, 0}, color);
}

Rect2 TextLabel::Block() {
    RectTransform* rt = rectTransform();
    // Laid out afresh, so callers get the block for the current text and rectangle even before the
    // label is next drawn.
    LayoutText(rt ? rt->rect() : Rect2{}, CanvasPixelsPerUnit(*this, ppu_));
    return lastBlock_;
}

Vec2 TextLabel::PreferredSize() const {
    const float ppu = CanvasPixelsPerUnit(*this, ppu_);
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * ppu)), 1, kMaxPixelSize);
    float width = 0;
    int lines = 0;
    size_t start = 0;
    // The comparison includes the end, so empty text counts as one line and "ab\n" as two.
    // Wrapping is ignored; lines break at newlines alone.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        width = std::max(width, TextCache::MeasureLine(text.substr(start, end - start), pixelSize, bold).x);
        ++lines;
        start = end + 1;
    }
    return {width / ppu, static_cast<float>(lines * TextCache::LineSkip(pixelSize, bold)) / ppu};
}

float TextLabel::PrefixWidth(size_t byteCount) const {
    const float ppu = CanvasPixelsPerUnit(*this, ppu_);
    // Must match the pixel size used in LayoutText, or measured positions would drift from the
    // drawn glyphs.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * ppu)), 1, kMaxPixelSize);
    std::string prefix = text.substr(0, std::min(byteCount, text.size()));
    // Only the first line is measured, so offsets past a newline give that line's full width.
    if (size_t nl = prefix.find('\n'); nl != std::string::npos) prefix.resize(nl);
    return TextCache::MeasureLine(prefix, pixelSize, bold).x / ppu;
}

}  // namespace cadence
