#include "platform/kit/kit.h"

#include <string>

#include "platform/art/pictures.h"
#include "platform/audio/audio_player.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/content/registry.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_display.h"
#include "platform/render/material.h"
#include "platform/render/mesh_display.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_display.h"
#include "platform/render/texture.h"
#include "platform/render/trail.h"

namespace cadence {

CADENCE_ENUM(BodyType, {"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2});

CADENCE_COMPONENT(Collider, "Collider", Component) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("offset", &Collider::offset);
    t.Field("movable", &Collider::movable);
}
CADENCE_COMPONENT(BoxCollider, "BoxCollider", Collider) { t.Field("size", &BoxCollider::size); }
CADENCE_COMPONENT(PhysicsBody, "PhysicsBody", Component) {
    t.Field("bodyType", &PhysicsBody::bodyType);
    t.Field("gravityScale", &PhysicsBody::gravityScale);
    t.Field("freezeRotation", &PhysicsBody::freezeRotation);
    t.Field("simulated", &PhysicsBody::simulated);
}

CADENCE_COMPONENT(Camera, "Camera", Component) {
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
    t.Field("cullingMask", &Camera::cullingMask);
}
CADENCE_COMPONENT(Display, "Display", Component) {
    t.Field("material", &Display::material);
    t.Field("sortingLayer", &Display::sortingLayer);
    t.Field("sortingOrder", &Display::sortingOrder);
}
CADENCE_COMPONENT(SpriteDisplay, "SpriteDisplay", Display) {
    t.Field("sprite", &SpriteDisplay::sprite);
    t.Field("color", &SpriteDisplay::color);
    t.Field("flipX", &SpriteDisplay::flipX);
    t.Field("flipY", &SpriteDisplay::flipY);
}
CADENCE_COMPONENT(LineDisplay, "LineDisplay", Display) {
    t.Field("width", &LineDisplay::width);
    t.Field("color", &LineDisplay::color);
    t.Field("useWorldSpace", &LineDisplay::useWorldSpace);
    t.Field("loop", &LineDisplay::loop);
}
CADENCE_COMPONENT(Trail, "Trail", Display) {
    t.Field("emitting", &Trail::emitting);
    t.Field("time", &Trail::time);
    t.Field("width", &Trail::width);
    t.Field("endWidth", &Trail::endWidth);
    t.Field("color", &Trail::color);
    t.Field("endColor", &Trail::endColor);
    t.Field("minVertexDistance", &Trail::minVertexDistance);
}
CADENCE_RECORD(RandomRange, "RandomRange") {
    t.Field("min", &RandomRange::min);
    t.Field("max", &RandomRange::max);
}
CADENCE_COMPONENT(ParticleEmitter, "ParticleEmitter", Display) {
    t.Field("emitting", &ParticleEmitter::emitting);
    t.Field("rateOverTime", &ParticleEmitter::rateOverTime);
    t.Field("maxParticles", &ParticleEmitter::maxParticles);
    t.Field("playOnAwake", &ParticleEmitter::playOnAwake);
    t.Field("shapeRadius", &ParticleEmitter::shapeRadius);
    t.Field("angle", &ParticleEmitter::angle);
    t.Field("spread", &ParticleEmitter::spread);
    t.Field("startLifetime", &ParticleEmitter::startLifetime);
    t.Field("startSpeed", &ParticleEmitter::startSpeed);
    t.Field("startSize", &ParticleEmitter::startSize);
    t.Field("startColor", &ParticleEmitter::startColor);
    t.Operation("Emit", &ParticleEmitter::Emit);
    t.Operation("Play", &ParticleEmitter::Play);
    t.Operation("Stop", &ParticleEmitter::Stop);
}
CADENCE_COMPONENT(MeshDisplay, "MeshDisplay", Display) { t.Field("color", &MeshDisplay::color); }

CADENCE_COMPONENT(AudioPlayer, "AudioPlayer", Component) {
    t.Field("clip", &AudioPlayer::clip);
    t.Field("volume", &AudioPlayer::volume);
    t.Field("loop", &AudioPlayer::loop);
    t.Field("playOnAwake", &AudioPlayer::playOnAwake);
    t.Operation("Play", &AudioPlayer::Play);
    t.Operation("Stop", &AudioPlayer::Stop);
    t.Operation("Pause", &AudioPlayer::Pause);
    t.Operation("UnPause", &AudioPlayer::UnPause);
}

void RegisterPlatformComponents(Registry& r) {
    r.Add<BoxCollider>();
    r.Add<PhysicsBody>();
    r.Add<Camera>();
    r.Add<SpriteDisplay>();
    r.Add<LineDisplay>();
    r.Add<Trail>();
    r.Add<ParticleEmitter>();
    r.Add<MeshDisplay>();
    r.Add<AudioPlayer>();
}

// ---- asset records ----------------------------------------------------------------------------

namespace {

art::Palette PaletteNamed(const AssetSource& s) {
    std::string name = s.Get<std::string>("palette", "Night");
    if (name == "Night") return art::Palette::Night();
    if (name == "Dusk") return art::Palette::Dusk();
    if (name == "Neutral") return art::Palette::Neutral();
    s.Fail(s.json()["palette"], "unknown palette '" + name + "' (Night, Dusk, Neutral)");
}

template <class E>
E KindNamed(const AssetSource& s, const char* key, std::initializer_list<std::pair<const char*, E>> names) {
    std::string name = s.Get<std::string>(key, "");
    std::string list;
    for (auto& [n, v] : names) {
        if (name == n) return v;
        list += (list.empty() ? "" : ", ") + std::string(n);
    }
    if (!s.json().contains(key)) s.Fail(s.json(), std::string("a \"") + key + "\" is needed (" + list + ")");
    s.Fail(s.json()[key], "unknown " + std::string(key) + " '" + name + "' (" + list + ")");
}

art::Image DrawArt(const AssetSource& s) {
    const std::string art = s.Get<std::string>("art", "");
    const int size = s.Get<int>("size", 64);
    if (size < 1 || size > 4096) s.Fail(s.json()["size"], "size must be 1..4096 pixels");
    const Color c = s.Get<Color>("color", Color::White());
    const art::Color tint{c.r, c.g, c.b, c.a};
    const int index = s.Get<int>("index", 0);
    try {
        if (art == "SquareSkin") return art::SquareSkin(index, size);
        if (art == "AircraftSkin") return art::AircraftSkin(index, size);
        if (art == "Spike") return art::Spike(size, PaletteNamed(s));
        if (art == "HalfSpike") return art::HalfSpike(size, PaletteNamed(s));
        if (art == "Pad")
            return art::Pad(KindNamed<art::PadKind>(s, "kind",
                                                    {{"Jumper", art::PadKind::Jumper},
                                                     {"JumpBoost", art::PadKind::JumpBoost},
                                                     {"GravityJumperUp", art::PadKind::GravityJumperUp},
                                                     {"GravityJumperDown", art::PadKind::GravityJumperDown}}),
                            size);
        if (art == "Orb")
            return art::Orb(KindNamed<art::OrbKind>(s, "kind",
                                                    {{"Jump", art::OrbKind::Jump},
                                                     {"Gravity", art::OrbKind::Gravity},
                                                     {"Direction", art::OrbKind::Direction}}),
                            size);
        if (art == "Portal")
            return art::Portal(KindNamed<art::PortalKind>(s, "kind",
                                                          {{"Run", art::PortalKind::Run},
                                                           {"Fly", art::PortalKind::Fly},
                                                           {"Spider", art::PortalKind::Spider},
                                                           {"Rotator", art::PortalKind::Rotator}}),
                               size);
        if (art == "BlockTile") return art::BlockTile(size, PaletteNamed(s));
        if (art == "GroundTile") return art::GroundTile(size, PaletteNamed(s));
        if (art == "GroundLine")
            return art::GroundLine(s.Get<int>("width", size), s.Get<int>("height", 8), PaletteNamed(s));
        if (art == "Background") return art::Background(s.Get<int>("variant", 0), size);
        if (art == "ParticleDot") return art::ParticleDot(size, tint);
        if (art == "DustPuff") return art::DustPuff(size, tint);
        if (art == "ExplosionRing") return art::ExplosionRing(size, tint);
        if (art == "TrailSegment") return art::TrailSegment(size, tint);
        if (art == "Logo") return art::Logo(size);
        if (art == "Icon") {
            const std::string icon = s.Get<std::string>("icon", "");
            for (const auto& [name, kind] : art::IconNames()) {
                if (icon == name) return art::Icon(kind, size, tint);
            }
            s.Fail(s.json().contains("icon") ? s.json()["icon"] : s.json(), "unknown icon '" + icon + "'");
        }
    } catch (const std::out_of_range& e) {
        s.Fail(s.json().contains("index") ? s.json()["index"] : s.json(), e.what());
    } catch (const std::invalid_argument& e) {
        s.Fail(s.json(), e.what());
    }
    if (!s.json().contains("art")) s.Fail(s.json(), "a picture needs \"art\" (what to draw) or \"file\"");
    s.Fail(s.json()["art"], "unknown art '" + art + "'");
}

std::shared_ptr<Texture> TextureOf(const AssetSource& s) {
    if (s.json().contains("file")) {
        std::string file = s.Get<std::string>("file", "");
        if (file.find("..") != std::string::npos || (!file.empty() && file[0] == '/'))
            s.Fail(s.json()["file"], "a picture file is a path inside the content folder");
        std::string error;
        auto tex = Texture::Load(Content::Root() / file, error);
        if (!tex) s.Fail(s.json()["file"], error);
        return tex;
    }
    art::Image img = DrawArt(s);
    return Texture::FromPixels(img.width, img.height, std::move(img.pixels), s.path());
}

}  // namespace

void RegisterPlatformAssets() {
    Assets::Register<Sprite>("picture", [](const AssetSource& s) {
        auto tex = TextureOf(s);
        const int size = s.Get<int>("size", tex->width());
        const float ppu = s.Get<float>("pixelsPerUnit", static_cast<float>(size));
        const Vec2 pivot = s.Get<Vec2>("pivot", Vec2{0.5f, 0.5f});
        auto sprite = Sprite::Create(tex, ppu, pivot);
        sprite->name = s.path();
        return sprite;
    });
    Assets::Register<Texture>("texture", [](const AssetSource& s) { return TextureOf(s); });
    Assets::Register<Material>("material", [](const AssetSource& s) {
        std::string kind = s.Get<std::string>("kind", "TintedSprite");
        MaterialKind k = MaterialKind::TintedSprite;
        if (kind == "Background") k = MaterialKind::Background;
        else if (kind == "Particles") k = MaterialKind::Particles;
        else if (kind != "TintedSprite") s.Fail(s.json()["kind"], "unknown material kind '" + kind + "'");
        auto m = Material::Create(k, s.path());
        std::string blend = s.Get<std::string>("blend", "Alpha");
        if (blend == "Additive") m->blend = BlendMode::Additive;
        else if (blend == "Opaque") m->blend = BlendMode::Opaque;
        else if (blend != "Alpha") s.Fail(s.json()["blend"], "unknown blend '" + blend + "'");
        m->SetColor("_Color", s.Get<Color>("color", Color::White()));
        const auto& j = s.json();
        if (j.contains("textures")) {
            for (auto& [name, v] : j["textures"].items()) {
                if (!v.is_string()) s.Fail(v, "a texture is named by its asset path");
                m->SetTexture(name, Assets::Load<Texture>(v.get<std::string>()));
            }
        }
        if (j.contains("floats")) {
            for (auto& [name, v] : j["floats"].items()) {
                if (!v.is_number()) s.Fail(v, "expected a number");
                m->SetFloat(name, v.get<float>());
            }
        }
        if (j.contains("colors")) {
            for (auto& [name, v] : j["colors"].items()) {
                if (!v.is_array() || v.size() < 3 || v.size() > 4) s.Fail(v, "expected [r, g, b] or [r, g, b, a]");
                m->SetColor(name, Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                        v.size() == 4 ? v[3].get<float>() : 1.0f});
            }
        }
        if (j.contains("offsets")) {
            for (auto& [name, v] : j["offsets"].items()) {
                if (!v.is_array() || v.size() != 2) s.Fail(v, "expected [x, y]");
                m->SetTextureOffset(name, Vec2{v[0].get<float>(), v[1].get<float>()});
            }
        }
        return m;
    });
}

}  // namespace cadence
