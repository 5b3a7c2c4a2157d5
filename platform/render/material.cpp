/*
 * Keeps a material's properties in maps keyed by name. A getter uses find, so reading an unset
 * name returns the fallback without adding an entry that the Has... checks would then report.
 */
#include "platform/render/material.h"

namespace cadence {

Material::Material(MaterialKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

std::shared_ptr<Material> Material::Create(MaterialKind kind, std::string name) {
    return std::make_shared<Material>(kind, std::move(name));
}

std::shared_ptr<Material> Material::Clone() const {
    // The copied maps hold the same texture pointers, so both materials share the textures, while
    // later property writes affect only one of them.
    return std::make_shared<Material>(*this);
}

void Material::SetColor(const std::string& property, Color value) {
    colors_[property] = value;
    // color() reads this copy and GetColor reads the map, so both must change together.
    if (property == "_Color") color_ = value;
}

Color Material::GetColor(const std::string& property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? Vec2{0, 0} : it->second;
}

Vec2 Material::GetTextureScale(const std::string& property) const {
    auto it = scales_.find(property);
    return it == scales_.end() ? Vec2{1, 1} : it->second;
}

}  // namespace cadence
