#pragma once
// Interface text: one string drawn with DejaVu Sans through SDL2_ttf, cached as a texture.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/graphic.h"

namespace cadence {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
CADENCE_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
             {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
             {"LowerRight", 8});

/// UTF-8 text (Latin, Cyrillic, ...) in the element's rectangle: fontSize canvas units tall,
/// placed by alignment; with wrapping, lines break at the rectangle's width (newlines always
/// break). The text is rendered white at the canvas's pixel size into a texture shared by every
/// label showing the same text, size and style, and rendered again only when one of those (or
/// the canvas scale) changes; colour and alpha are applied when drawing. Text overflows the
/// rectangle rather than being cut. raycastTarget is false by default: labels do not catch the
/// pointer unless asked to (a button's own image does).
class TextLabel : public ComponentBase<TextLabel, Graphic> {
  public:
    CADENCE_TYPE(TextLabel);
    std::string text;
    int fontSize = 36;  ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrapping = true;
    bool bold = false;

    TextLabel() { raycastTarget = false; }

    Texture* mainTexture() const override { return texture_.get(); }
    void PopulateMesh(const Rect2& rect, const MeshContext& context, UIMesh& out) override;

    /// Size of the whole text block without wrapping, in canvas units (fontSize tall per line).
    Vec2 PreferredSize() const;
    /// Width of the first `byteCount` bytes of the text's first line, canvas units.
    float PrefixWidth(size_t byteCount) const;
    /// Where the text block stands in the element's rectangle now (local space, canvas units);
    /// renders the text if it has not been yet. Text fields place their caret from it.
    Rect2 Block();
    /// The texture last drawn (nullptr for empty text or no font).
    const std::shared_ptr<Texture>& texture() const { return texture_; }

  private:
    /// Brings the texture up to date for `rect` at `ppu` and places the block.
    void LayoutText(const Rect2& rect, float ppu);
    struct Key {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        int wrapPixels = 0;
        int align = 0;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<Texture> texture_;
    Key key_;
    Rect2 lastBlock_{};
    float ppu_ = 0;  // screen pixels per canvas unit when last drawn
};

/// Process-wide fonts and rendered texts.
class TextCache {
  public:
    /// Texts rendered by SDL_ttf since the process started (cache misses).
    static int64_t renderCount();
    /// True when the font files open (DejaVu Sans, regular and bold).
    static bool FontAvailable();
    /// The font at pixelSize (nullptr when it cannot be opened; logged once). Type-erased TTF_Font*.
    static void* Font(int pixelSize, bool bold);
    /// The white RGBA texture of `text`, shared while anyone holds it.
    static std::shared_ptr<Texture> Render(const std::string& text, int pixelSize, bool bold, int wrapPixels,
                                           int horizontalAlign);
    /// Width and height in pixels of a single line of text.
    static Vec2 MeasureLine(const std::string& text, int pixelSize, bool bold);
    /// Pixels between lines.
    static int LineSkip(int pixelSize, bool bold);
};

}  // namespace cadence
