#include "platform/kit/kit.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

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
CADENCE_COMPONENT(BoxCollider, "BoxCollider", Collider) {
    t.Field("size", &BoxCollider::size);
}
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
    t.Field("tiled", &SpriteDisplay::tiled);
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
CADENCE_COMPONENT(MeshDisplay, "MeshDisplay", Display) {
    t.Field("color", &MeshDisplay::color);
}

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

std::map<std::string, PictureDrawer>& Drawers() {
    static std::map<std::string, PictureDrawer> drawers;
    return drawers;
}

art::Image DrawArt(const AssetSource& s) {
    const std::string art = s.Get<std::string>("art", "");
    const int size = s.Get<int>("size", 64);
    if (size < 1 || size > 4096) s.Fail(s.json()["size"], "size must be 1..4096 pixels");
    if (!s.json().contains("art")) s.Fail(s.json(), "a picture needs \"art\" (what to draw) or \"file\"");
    auto it = Drawers().find(art);
    if (it == Drawers().end()) s.Fail(s.json()["art"], "unknown art '" + art + "'");
    try {
        return it->second(s, size);
    } catch (const std::out_of_range& e) {
        s.Fail(s.json().contains("index") ? s.json()["index"] : s.json(), e.what());
    } catch (const std::invalid_argument& e) {
        s.Fail(s.json(), e.what());
    }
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

void RegisterPictureArt(const std::string& name, PictureDrawer draw) {
    Drawers()[name] = std::move(draw);
}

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
        if (kind == "Background")
            k = MaterialKind::Background;
        else if (kind == "Particles")
            k = MaterialKind::Particles;
        else if (kind != "TintedSprite")
            s.Fail(s.json()["kind"], "unknown material kind '" + kind + "'");
        auto m = Material::Create(k, s.path());
        std::string blend = s.Get<std::string>("blend", "Alpha");
        if (blend == "Additive")
            m->blend = BlendMode::Additive;
        else if (blend == "Opaque")
            m->blend = BlendMode::Opaque;
        else if (blend != "Alpha")
            s.Fail(s.json()["blend"], "unknown blend '" + blend + "'");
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
                if (!v.is_array() || v.size() < 3 || v.size() > 4)
                    s.Fail(v, "expected [r, g, b] or [r, g, b, a]");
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
