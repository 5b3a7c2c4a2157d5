#pragma once
// The character's shared appearance: the chosen skins' pictures and the skin material. Process-wide;
// the data store writes it, the character (which inherits these fields) shows it.
#include <memory>

#include "platform/render/material.h"
#include "platform/render/sprite.h"

namespace cadence {

struct CharacterAppearance {
    /// The chosen square skin's picture.
    static inline std::shared_ptr<Sprite> squareSprite;
    /// The chosen aircraft skin's picture.
    static inline std::shared_ptr<Sprite> aircraftSprite;
    /// Material whose "_MainTex" is the chosen square skin's texture.
    static inline std::shared_ptr<Material> skinMaterial;
};

}  // namespace cadence
