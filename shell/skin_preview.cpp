/*
 * Compares the Image's sprite with the shared sprite of the chosen class on each update and
 * assigns it only when they differ.
 */
#include "shell/skin_preview.h"

#include "data/character_appearance.h"
#include "platform/content/registry.h"
#include "platform/ui/image.h"

namespace cadence {

CADENCE_COMPONENT(SkinPreview, "SkinPreview", Component) {
    t.Field("skinClass", &SkinPreview::skinClass);
}

void SkinPreview::Update() {
    Image* image = GetComponent<Image>();
    if (!image) return;
    const auto& sprite =
        skinClass == SkinClass::Square ? CharacterAppearance::squareSprite : CharacterAppearance::aircraftSprite;
    // An empty shared sprite leaves the present picture standing.
    if (sprite && image->sprite != sprite) image->sprite = sprite;
}

}  // namespace cadence
