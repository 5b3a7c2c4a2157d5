/*
 * Connects the names used in content files to engine types. The first part lists the fields and
 * operations of each component and adds the concrete ones to a registry. The second part registers
 * loaders for picture, texture and material records; a picture or texture comes either from an
 * image file or from a named drawer, whose result passes through an optional disk cache. Drawers
 * and the cache folder live in process-wide statics, so a drawer has to be registered before a
 * record that names it is loaded.
 */
#include "platform/kit/kit.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/audio/audio_player.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/content/registry.h"
#include "platform/io/file_io.h"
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

// The quoted names are what content refers to, so renaming a member in C++ is harmless while the
// string stays the same. BoxCollider names this type as its base.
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
// Shared base of the sprite, line, trail, particle and mesh displays below, which list only the
// fields they add.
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
    // Operations bind member functions by name, next to the data fields.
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

// Adds only the concrete components. Collider and Display are described above but left out here,
// since they serve as bases of the others.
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

// A function-local static is built on first use, so a drawer can be registered even during static
// initialisation of another source file.
std::map<std::string, PictureDrawer>& Drawers() {
    static std::map<std::string, PictureDrawer> drawers;
    return drawers;
}

// Checks the record, then runs the drawer registered under its "art" name. The code counts on Fail
// not returning: after an unknown name, for instance, the iterator would be end() when it is
// dereferenced.
art::Image DrawArt(const AssetSource& s) {
    const std::string art = s.Get<std::string>("art", "");
    const int size = s.Get<int>("size", 64);
    // The default of 64 passes this test, so whenever it fails the record really has a "size"
    // member to point at.
    if (size < 1 || size > 4096) s.Fail(s.json()["size"], "size must be 1..4096 pixels");
    // Tells a missing "art" apart from an unknown one, and ensures the member exists for the error
    // below.
    if (!s.json().contains("art")) s.Fail(s.json(), "a picture needs \"art\" (what to draw) or \"file\"");
    auto it = Drawers().find(art);
    if (it == Drawers().end()) s.Fail(s.json()["art"], "unknown art '" + art + "'");
    try {
        return it->second(s, size);
    } catch (const std::out_of_range& e) {
        // An out-of-range error from a drawer is pinned to the record's "index" member when there
        // is one, otherwise to the whole record.
        s.Fail(s.json().contains("index") ? s.json()["index"] : s.json(), e.what());
    } catch (const std::invalid_argument& e) {
        s.Fail(s.json(), e.what());
    }
}

std::optional<std::filesystem::path>& PictureCacheFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// 64-bit FNV-1a: each byte is XORed in, then the sum is multiplied by the FNV prime. Bytes are
// taken as unsigned so values from 0x80 up are not sign-extended. Another starting `h` gives a
// second hash of the same text; empty input returns `h` itself.
std::uint64_t Fnv(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// What this program is: drawing code changes only with a rebuild, and a rebuild changes the file.
const std::string& BuildIdentity() {
    // Computed once per process from the executable's path, size and modification time, so moving
    // the program also changes it. Any failure yields an empty string, which DrawCached takes as a
    // sign to bypass the cache.
    static const std::string id = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string();
        const auto size = std::filesystem::file_size(exe, ec);
        if (ec) return std::string();
        const auto time = std::filesystem::last_write_time(exe, ec);
        if (ec) return std::string();
        return exe.string() + ":" + std::to_string(size) + ":" +
               std::to_string(time.time_since_epoch().count());
    }();
    return id;
}

constexpr char kPictureMagic[4] = {'C', 'P', 'I', 'C'};

// Entry: magic, width, height (u32 each), checksum of the pixels (u64), RGBA pixels.
std::optional<art::Image> ReadCachedPicture(const std::filesystem::path& file) {
    // Every problem from here on, whether an unreadable file, a wrong size or a bad checksum, ends
    // in nullopt, and the caller then draws the picture again.
    std::optional<std::string> bytes;
    try {
        bytes = ReadFileIfExists(file);
    } catch (const IoError&) {
        return std::nullopt;
    }
    if (!bytes || bytes->size() < 20 || std::memcmp(bytes->data(), kPictureMagic, 4) != 0) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    std::uint64_t sum = 0;
    // The fields are copied out with memcpy because their offsets (4, 8, 12) need not be aligned
    // for direct access. They are in the machine's own byte order, as WriteCachedPicture stores
    // them.
    std::memcpy(&w, bytes->data() + 4, 4);
    std::memcpy(&h, bytes->data() + 8, 4);
    std::memcpy(&sum, bytes->data() + 12, 8);
    // The size must match exactly: a 64 x 64 picture takes 20 + 64 * 64 * 4 = 16404 bytes. Testing
    // the 16384 limit first keeps the product at or below 2^30, so header values cannot overflow
    // it.
    if (w > 16384 || h > 16384 || bytes->size() != 20 + std::size_t{w} * h * 4) return std::nullopt;
    const std::string_view pixels(bytes->data() + 20, bytes->size() - 20);
    if (Fnv(pixels) != sum) return std::nullopt;
    art::Image img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.pixels.assign(pixels.begin(), pixels.end());
    return img;
}

// A cache entry needs no durability: a lost one is drawn again. Temporary file and rename, so a
// reader never sees half an entry.
void WriteCachedPicture(const std::filesystem::path& file, const art::Image& img) {
    // The header layout here must stay in step with the offsets in ReadCachedPicture. If it
    // changes, change both together.
    std::string bytes(20 + img.pixels.size(), '\0');
    const auto w = static_cast<std::uint32_t>(img.width), h = static_cast<std::uint32_t>(img.height);
    const std::uint64_t sum =
        Fnv(std::string_view(reinterpret_cast<const char*>(img.pixels.data()), img.pixels.size()));
    std::memcpy(bytes.data(), kPictureMagic, 4);
    std::memcpy(bytes.data() + 4, &w, 4);
    std::memcpy(bytes.data() + 8, &h, 4);
    std::memcpy(bytes.data() + 12, &sum, 8);
    std::memcpy(bytes.data() + 20, img.pixels.data(), img.pixels.size());
    std::error_code ec;
    // An error here is not examined; if the folder is missing, opening the temporary file fails
    // and the write is given up below.
    std::filesystem::create_directories(file.parent_path(), ec);
    // The process id keeps two running copies of the program from writing to the same temporary
    // file.
    const auto temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    // A failed rename leaves no temporary file behind, and the picture is simply drawn again next
    // time.
    if (ec) std::filesystem::remove(temp, ec);
}

// Drawn art, from the picture cache when it holds a sound entry for this record and this build.
art::Image DrawArtCached(const AssetSource& s) {
    // The key holds the record's path and its whole JSON, so any edit to the record, even to its
    // pivot, leads to a new entry. Capturing `s` by reference is fine because draw runs, if at
    // all, before DrawCached returns.
    return DrawCached("record\n" + s.path() + "\n" + s.json().dump(), [&s] { return DrawArt(s); });
}

// Makes the texture for both picture and texture records. "file" takes precedence over "art", and
// images loaded from a file bypass the picture cache.
std::shared_ptr<Texture> TextureOf(const AssetSource& s) {
    if (s.json().contains("file")) {
        std::string file = s.Get<std::string>("file", "");
        // Absolute paths are refused, and so is ".." anywhere in the text, even inside a name such
        // as "a..b.png".
        if (file.find("..") != std::string::npos || (!file.empty() && file[0] == '/'))
            s.Fail(s.json()["file"], "a picture file is a path inside the content folder");
        std::string error;
        auto tex = Texture::Load(Content::Root() / file, error);
        if (!tex) s.Fail(s.json()["file"], error);
        return tex;
    }
    art::Image img = DrawArtCached(s);
    return Texture::FromPixels(img.width, img.height, std::move(img.pixels), s.path());
}

}  // namespace

art::Image DrawCached(const std::string& what, const std::function<art::Image()>& draw) {
    const auto& folder = PictureCacheFolder();
    // Without a folder or a build identity every call draws afresh; an entry not tied to a build
    // could outlive a change in the drawing code.
    if (!folder || BuildIdentity().empty()) return draw();
    const std::string text = BuildIdentity() + "\n" + what;
    char key[40];
    // Two hashes of the same text with different starting values give 32 hex digits, which with
    // the terminator take 33 of the 40 bytes. The entry stores no copy of the text, so the file
    // name alone tells pictures apart.
    std::snprintf(key, sizeof key, "%016llx%016llx", static_cast<unsigned long long>(Fnv(text)),
                  static_cast<unsigned long long>(Fnv(text, 0x84222325cbf29ce4ull)));
    const std::filesystem::path file = *folder / ("picture-" + std::string(key) + ".rgba");
    if (auto cached = ReadCachedPicture(file)) return std::move(*cached);
    art::Image img = draw();
    // Writing reports no failure, so a full or read-only disk costs only the speed-up and the
    // drawn picture is still returned.
    WriteCachedPicture(file, img);
    return img;
}

void UsePictureCache(std::optional<std::filesystem::path> folder) {
    // Applies from the next DrawCached call; pictures already made are unaffected.
    PictureCacheFolder() = std::move(folder);
}

void RegisterPictureArt(const std::string& name, PictureDrawer draw) {
    Drawers()[name] = std::move(draw);
}

// Each loader turns one record into a shared object and reports bad members through Fail, which
// ties the message to the offending JSON value.
void RegisterPlatformAssets() {
    Assets::Register<Sprite>("picture", [](const AssetSource& s) {
        auto tex = TextureOf(s);
        // Without "size" the texture's width is used, and "pixelsPerUnit" in turn defaults to that
        // size. A file 200 pixels wide gets 200 pixels per unit, so it spans one unit; adding
        // "size": 100 makes it span two.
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
        // A missing "kind" means TintedSprite, while an unrecognised one fails the load instead of
        // falling back. The error path can read the "kind" member because the default never gets
        // there.
        MaterialKind k = MaterialKind::TintedSprite;
        if (kind == "Background")
            k = MaterialKind::Background;
        else if (kind == "Particles")
            k = MaterialKind::Particles;
        else if (kind != "TintedSprite")
            s.Fail(s.json()["kind"], "unknown material kind '" + kind + "'");
        auto m = Material::Create(k, s.path());
        // "Alpha" assigns nothing and leaves the blend mode that Material::Create set, so a change
        // of that initial value would show up here.
        std::string blend = s.Get<std::string>("blend", "Alpha");
        if (blend == "Additive")
            m->blend = BlendMode::Additive;
        else if (blend == "Opaque")
            m->blend = BlendMode::Opaque;
        else if (blend != "Alpha")
            s.Fail(s.json()["blend"], "unknown blend '" + blend + "'");
        // Set before the "colors" table, so a "_Color" entry there is applied after this one.
        m->SetColor("_Color", s.Get<Color>("color", Color::White()));
        // `j` is const, so indexing it cannot create a missing member; each optional table is
        // therefore tested with contains first.
        const auto& j = s.json();
        if (j.contains("textures")) {
            for (auto& [name, v] : j["textures"].items()) {
                if (!v.is_string()) s.Fail(v, "a texture is named by its asset path");
                // The texture is loaded as an asset in its own right while the material is still
                // being built, so a failure there happens before any material is returned.
                m->SetTexture(name, Assets::Load<Texture>(v.get<std::string>()));
            }
        }
        if (j.contains("floats")) {
            for (auto& [name, v] : j["floats"].items()) {
                // Integers count as numbers too, so 0 is accepted as well as 0.5.
                if (!v.is_number()) s.Fail(v, "expected a number");
                m->SetFloat(name, v.get<float>());
            }
        }
        if (j.contains("colors")) {
            for (auto& [name, v] : j["colors"].items()) {
                // Three values are opaque: [1, 0, 0] gets alpha 1.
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
