#pragma once
// Shared materials: named colour, float, texture and texture-offset properties read by every display
// that uses the material at draw time, so one write recolours all of them.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace cadence {

/// How a material draws.
///  TintedSprite: the display's picture × "_Color" (white when unset).
///  Background:   "_FirstTex", then "_SecondTex" over it with alpha "_Blend" (0..1), both × "_Color";
///                each texture repeats across the display, shifted by its texture offset (texture
///                widths per unit of offset) and repeated "scale" times.
///  Particles:    "_MainTex" (flat colour when unset) × the particle's colour × "_EmisColor".
enum class MaterialKind { TintedSprite, Background, Particles };

/// Opaque writes the picture without blending (the renderer picks it for fully opaque layers that
/// cover what is behind them anyway; it saves reading the frame back on slow fill-rate devices).
enum class BlendMode { Alpha, Additive, Opaque };

/// Held by std::shared_ptr<Material>; every display keeps a pointer to the same one.
class Material {
  public:
    explicit Material(MaterialKind kind = MaterialKind::TintedSprite, std::string name = {});
    static std::shared_ptr<Material> Create(MaterialKind kind = MaterialKind::TintedSprite,
                                            std::string name = {});
    /// A separate material with the same properties (an instance a single display may change).
    std::shared_ptr<Material> Clone() const;

    MaterialKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    BlendMode blend = BlendMode::Alpha;

    /// Colour properties ("_Color", "_EmisColor", ...); unset ones read as `fallback`.
    void SetColor(const std::string& property, Color value);
    Color GetColor(const std::string& property, Color fallback = Color::White()) const;
    /// "_Color" (white when unset), without a look-up: the displays read it every frame.
    Color color() const { return color_; }
    void SetColor(Color value) { SetColor("_Color", value); }

    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0) const;

    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
        textures_[property] = std::move(texture);
    }
    /// nullptr when unset.
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    /// Shorthand for "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }

    /// Offset of a texture property in texture sizes ((0, 0) when unset); e.g. the scrolling backdrop.
    void SetTextureOffset(const std::string& property, Vec2 offset) { offsets_[property] = offset; }
    Vec2 GetTextureOffset(const std::string& property) const;
    /// Repeats of a texture property across the display ((1, 1) when unset).
    void SetTextureScale(const std::string& property, Vec2 scale) { scales_[property] = scale; }
    Vec2 GetTextureScale(const std::string& property) const;

    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    bool HasTexture(const std::string& property) const { return textures_.count(property) != 0; }

  private:
    MaterialKind kind_;
    std::string name_;
    Color color_ = Color::White();
    std::unordered_map<std::string, Color> colors_;
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, Vec2> offsets_;
    std::unordered_map<std::string, Vec2> scales_;
};

}  // namespace cadence
