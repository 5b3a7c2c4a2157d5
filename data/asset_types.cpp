#include "data/asset_types.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "data/catalogue.h"
#include "platform/art/pictures.h"
#include "platform/content/assets.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace cadence {

namespace {

using Draw = std::function<art::Image(int index, int px)>;

const std::map<std::string, Draw>& Pictures() {
    static const std::map<std::string, Draw> pictures = {
        {"SquareSkin", [](int i, int px) { return art::SquareSkin(i, px); }},
        {"AircraftSkin", [](int i, int px) { return art::AircraftSkin(i, px); }},
        {"Spike", [](int, int px) { return art::Spike(px); }},
        {"HalfSpike", [](int, int px) { return art::HalfSpike(px); }},
        {"Pad",
         [](int i, int px) {
             if (i < 0 || i > 3) throw std::out_of_range("Pad kind " + std::to_string(i) + " (0..3)");
             return art::Pad(static_cast<art::PadKind>(i), px);
         }},
        {"Orb",
         [](int i, int px) {
             if (i < 0 || i > 2) throw std::out_of_range("Orb kind " + std::to_string(i) + " (0..2)");
             return art::Orb(static_cast<art::OrbKind>(i), px);
         }},
        {"Portal",
         [](int i, int px) {
             if (i < 0 || i > 3) throw std::out_of_range("Portal kind " + std::to_string(i) + " (0..3)");
             return art::Portal(static_cast<art::PortalKind>(i), px);
         }},
        {"BlockTile", [](int, int px) { return art::BlockTile(px); }},
        {"GroundTile", [](int, int px) { return art::GroundTile(px); }},
        {"ParticleDot", [](int, int px) { return art::ParticleDot(px); }},
        {"DustPuff", [](int, int px) { return art::DustPuff(px); }},
        {"ExplosionRing", [](int, int px) { return art::ExplosionRing(px); }},
        {"TrailSegment", [](int, int px) { return art::TrailSegment(px); }},
    };
    return pictures;
}

std::shared_ptr<Sprite> LoadArtSprite(const AssetSource& s) {
    const ContentJson& json = s.json();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key != "format" && key != "type" && key != "picture" && key != "index" && key != "pixelsPerBlock")
            s.Fail(it.value(), "unknown member '" + key + "' of art-sprite");
    }
    const std::string picture = s.Get<std::string>("picture", "");
    if (picture.empty()) s.Fail(json, "an art-sprite needs \"picture\"");
    const int index = s.Get<int>("index", 0);
    const int px = s.Get<int>("pixelsPerBlock", 64);
    if (px < 1 || px > 1024) s.Fail(json.at("pixelsPerBlock"), "pixelsPerBlock must be 1..1024");
    try {
        return DrawArtSprite(picture, index, px, s.path());
    } catch (const std::exception& error) {
        s.Fail(json.contains("index") ? json.at("index") : json.at("picture"), error.what());
    }
}

std::shared_ptr<Material> LoadMaterial(const AssetSource& s) {
    const ContentJson& json = s.json();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key != "format" && key != "type" && key != "kind" && key != "color" && key != "blend")
            s.Fail(it.value(), "unknown member '" + key + "' of material");
    }
    const std::string kindName = s.Get<std::string>("kind", "TintedSprite");
    MaterialKind kind = MaterialKind::TintedSprite;
    if (kindName == "Background") {
        kind = MaterialKind::Background;
    } else if (kindName == "Particles") {
        kind = MaterialKind::Particles;
    } else if (kindName != "TintedSprite") {
        s.Fail(json.at("kind"), "kind must be TintedSprite, Background or Particles");
    }
    auto material = Material::Create(kind, s.path());
    if (json.contains("color")) material->SetColor(s.Get<Color>("color", Color::White()));
    const std::string blend = s.Get<std::string>("blend", "Alpha");
    if (blend == "Additive") {
        material->blend = BlendMode::Additive;
    } else if (blend != "Alpha") {
        s.Fail(json.at("blend"), "blend must be Alpha or Additive");
    }
    return material;
}

std::vector<SkinData> ReadSkins(const AssetSource& s, const ContentJson& list, SkinClass skinClass) {
    if (!list.is_array()) s.Fail(list, "a skin list is an array");
    std::vector<SkinData> skins;
    for (const ContentJson& entry : list) {
        if (!entry.is_object()) s.Fail(entry, "a skin is an object");
        SkinData skin;
        skin.id = static_cast<int>(skins.size());
        skin.skinClass = skinClass;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const ContentJson& v = it.value();
            if (key == "icone") {
                if (!v.is_string()) s.Fail(v, "icone names an art-sprite asset");
                try {
                    skin.icone = PictureRef(Assets::Load<Sprite>(v.get<std::string>()));
                } catch (const ContentError& error) {
                    s.Fail(v, error.what());
                }
            } else if (key == "isPurchased" || key == "choiced" || key == "forAds") {
                if (!v.is_boolean()) s.Fail(v, key + " is true or false");
                (key == "isPurchased" ? skin.isPurchased
                 : key == "choiced"   ? skin.choiced
                                      : skin.forAds) = v.get<bool>();
            } else if (key == "cost") {
                if (!v.is_number_integer() || v.get<long long>() < 0)
                    s.Fail(v, "cost is a whole number, 0 or more");
                skin.cost = v.get<int>();
            } else {
                s.Fail(v, "unknown member '" + key + "' of a skin");
            }
        }
        if (!skin.icone) s.Fail(entry, "a skin needs its picture (\"icone\")");
        skins.push_back(std::move(skin));
    }
    return skins;
}

std::shared_ptr<SkinPack> LoadSkinPack(const AssetSource& s) {
    const ContentJson& json = s.json();
    auto pack = std::make_shared<SkinPack>();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key == "format" || key == "type") continue;
        if (key == "name") {
            pack->name = s.Get<std::string>("name", pack->name);
        } else if (key == "rusName") {
            pack->rusName = s.Get<std::string>("rusName", pack->rusName);
        } else if (key == "deName") {
            pack->deName = s.Get<std::string>("deName", pack->deName);
        } else if (key == "skins") {
            pack->skinArray.skins = ReadSkins(s, it.value(), SkinClass::Square);
        } else if (key == "airCraftSkins") {
            pack->skinArray.airCraftSkins = ReadSkins(s, it.value(), SkinClass::AirCraft);
        } else {
            s.Fail(it.value(), "unknown member '" + key + "' of skin-pack");
        }
    }
    for (const auto* list : {&pack->skinArray.skins, &pack->skinArray.airCraftSkins}) {
        int chosen = 0;
        for (const SkinData& skin : *list) chosen += skin.choiced;
        if (chosen > 1) s.Fail(json, "at most one skin of a list is chosen");
    }
    return pack;
}

}  // namespace

std::shared_ptr<Sprite> DrawArtSprite(const std::string& picture, int index, int pixelsPerBlock,
                                      const std::string& spriteName) {
    auto it = Pictures().find(picture);
    if (it == Pictures().end()) throw std::invalid_argument("no picture called '" + picture + "'");
    art::Image image = it->second(index, pixelsPerBlock);
    auto texture = Texture::FromPixels(image.width, image.height, std::move(image.pixels), spriteName);
    if (!texture) throw std::invalid_argument("picture '" + picture + "' came out empty");
    auto sprite = Sprite::Create(std::move(texture), static_cast<float>(pixelsPerBlock));
    sprite->name = spriteName;
    return sprite;
}

void RegisterDataAssets() {
    Assets::Register<Sprite>("art-sprite", &LoadArtSprite);
    Assets::Register<Material>("material", &LoadMaterial);
    Assets::Register<SkinPack>("skin-pack", &LoadSkinPack);
}

}  // namespace cadence
