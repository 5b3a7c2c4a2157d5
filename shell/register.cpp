#include "shell/register.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/art/pictures.h"
#include "platform/art/raster.h"
#include "platform/audio/score.h"
#include "platform/audio/synth.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/io/file_io.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/logo_script.h"
#include "shell/menu_ui_controller.h"
#include "shell/scene_audio_player.h"
#include "shell/settings_ui_controller.h"
#include "shell/shell_art.h"
#include "shell/translator.h"

namespace cadence {

CADENCE_COMPONENT(SceneAudioPlayer, "AudioPlayer", Component) {
    t.Field("clip", &SceneAudioPlayer::clip);
    t.Field("volume", &SceneAudioPlayer::volume);
    t.Field("loop", &SceneAudioPlayer::loop);
    t.Field("playOnAwake", &SceneAudioPlayer::playOnAwake);
}

void RegisterShellComponents(Registry& registry) {
    registry.Add<SceneAudioPlayer>();
    registry.Add<LogoScript>();
    registry.Add<Menu_UI_Controller>();
    registry.Add<DontDestroyAudioSource>();
    registry.Add<Settings_UI_Controller>();
    registry.Add<Translator>();
}

namespace {

// Rendering the menu loop takes a noticeable moment; the samples depend only on the score text,
// so a rendered clip is kept for the process, across engine resets that empty the asset cache.
ClipHandle RenderCached(const std::string& scoreText, const std::string& source) {
    static std::map<std::string, ClipHandle> rendered;
    auto it = rendered.find(scoreText);
    if (it != rendered.end()) return it->second;
    ClipHandle clip = RenderScore(ParseScore(scoreText, source)).clip;
    rendered.emplace(scoreText, clip);
    return clip;
}

std::shared_ptr<AudioClip> LoadClipAsset(const AssetSource& source) {
    const ContentJson& json = source.json();
    const auto score = json.find("score");
    const auto scoreFile = json.find("scoreFile");
    const auto file = json.find("file");
    const int given = (score != json.end()) + (scoreFile != json.end()) + (file != json.end());
    if (given != 1)
        source.Fail(json, "an audio clip needs exactly one of \"score\", \"scoreFile\" and \"file\"");

    ClipHandle clip;
    try {
        if (score != json.end()) {
            if (!score->is_object()) source.Fail(*score, "\"score\" must be an object");
            clip = RenderCached(score->dump(), source.path());
        } else if (scoreFile != json.end()) {
            if (!scoreFile->is_string()) source.Fail(*scoreFile, "\"scoreFile\" must be a path");
            const auto path = Content::Root() / scoreFile->get<std::string>();
            clip = RenderCached(ReadFile(path), path.string());
        } else {
            if (!file->is_string()) source.Fail(*file, "\"file\" must be a path");
            clip = LoadAudioClip(Content::Root() / file->get<std::string>());
        }
    } catch (const ScoreError& error) {
        source.Fail(json, error.what());
    } catch (const AudioError& error) {
        source.Fail(json, error.what());
    } catch (const IoError& error) {
        source.Fail(json, error.what());
    }
    // The asset cache hands out shared_ptr<AudioClip>; clips never change once made.
    return std::const_pointer_cast<AudioClip>(clip);
}

const std::pair<const char*, art::IconKind> kIcons[] = {
    {"Play", art::IconKind::Play},         {"Pause", art::IconKind::Pause},
    {"Retry", art::IconKind::Retry},       {"Home", art::IconKind::Home},
    {"Menu", art::IconKind::Menu},         {"Settings", art::IconKind::Settings},
    {"Back", art::IconKind::Back},         {"Close", art::IconKind::Close},
    {"Language", art::IconKind::Language}, {"Sound", art::IconKind::Sound},
    {"SoundOff", art::IconKind::SoundOff}, {"Music", art::IconKind::Music},
    {"Star", art::IconKind::Star},         {"Coin", art::IconKind::Coin},
    {"Lock", art::IconKind::Lock}};

int SizeMember(const AssetSource& source, const char* key, int fallback) {
    const int value = source.Get<int>(key, fallback);
    if (value < 1 || value > 4096)
        source.Fail(source.json().at(key), std::string(key) + " must lie in 1..4096");
    return value;
}

art::Image DrawPicture(const AssetSource& source) {
    const ContentJson& json = source.json();
    const auto picture = json.find("picture");
    if (picture == json.end() || !picture->is_string())
        source.Fail(
            json, "a shell picture names its \"picture\" (logo, icon, backdrop, button, panel, knob, check)");
    const std::string kind = picture->get<std::string>();
    if (kind == "logo") return art::Logo(SizeMember(source, "height", 256));
    if (kind == "backdrop")
        return shell_art::Backdrop(SizeMember(source, "width", 1280), SizeMember(source, "height", 720));
    if (kind == "button")
        return shell_art::ButtonFace(SizeMember(source, "radius", 24), source.Get<int>("lip", 8));
    if (kind == "panel") return shell_art::Panel(SizeMember(source, "radius", 24), source.Get<int>("rim", 0));
    if (kind == "knob") return shell_art::Knob(SizeMember(source, "size", 64));
    if (kind == "check") {
        const int size = SizeMember(source, "size", 64);
        art::Canvas c(size, size, static_cast<float>(size));
        c.Fill(art::Shape::Polyline({{0.2f, 0.52f}, {0.42f, 0.74f}, {0.8f, 0.28f}}, 0.15f),
               art::Color{1, 1, 1, 1});
        return c.ToImage();
    }
    if (kind == "icon") {
        const auto icon = json.find("icon");
        if (icon == json.end() || !icon->is_string()) source.Fail(json, "an icon picture names its \"icon\"");
        for (const auto& [name, value] : kIcons)
            if (*icon == name) return art::Icon(value, SizeMember(source, "size", 128));
        source.Fail(*icon, "unknown icon '" + icon->get<std::string>() + "'");
    }
    source.Fail(*picture, "unknown picture '" + kind + "'");
}

// The part of `image` that tile (column, row) of a columns x rows split covers.
art::Image Tile(const art::Image& image, int columns, int rows, int column, int row) {
    const int x0 = image.width * column / columns, x1 = image.width * (column + 1) / columns;
    const int y0 = image.height * row / rows, y1 = image.height * (row + 1) / rows;
    art::Image tile(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) tile.Set(x - x0, y - y0, image.At(x, y));
    return tile;
}

// Drawing the backdrop takes a few hundred milliseconds; the pixels depend only on the record, so
// they are kept for the process, across engine resets that empty the asset cache. Large pictures
// are shipped as tiles ("tiles": [columns, rows], "tile": [column, row], row 0 at the top): the
// software renderer maps textures wider than about 512 pixels wrongly.
std::shared_ptr<Sprite> LoadPictureAsset(const AssetSource& source) {
    static std::map<std::string, std::shared_ptr<const art::Image>> drawn;
    ContentJson whole = source.json();
    whole.erase("tile");
    whole.erase("pixelsPerUnit");
    const std::string key = whole.dump();
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.emplace(key, std::make_shared<art::Image>(DrawPicture(source))).first;
    art::Image image = *it->second;
    if (source.json().contains("tiles")) {
        const Vec2 tiles = source.Get<Vec2>("tiles", Vec2{1, 1});
        const Vec2 tile = source.Get<Vec2>("tile", Vec2{0, 0});
        const int columns = static_cast<int>(tiles.x), rows = static_cast<int>(tiles.y);
        const int column = static_cast<int>(tile.x), row = static_cast<int>(tile.y);
        if (columns < 1 || rows < 1 || columns > image.width || rows > image.height)
            source.Fail(source.json().at("tiles"),
                        "tiles must be at least [1, 1] and at most the picture's size");
        if (column < 0 || row < 0 || column >= columns || row >= rows)
            source.Fail(source.json().contains("tile") ? source.json().at("tile") : source.json(),
                        "tile must name a column and row inside tiles");
        image = Tile(image, columns, rows, column, row);
    }
    auto texture = Texture::FromPixels(image.width, image.height, image.pixels, source.path());
    if (!texture) source.Fail(source.json(), "the picture could not be made into a texture");
    auto sprite = Sprite::Create(texture, source.Get<float>("pixelsPerUnit", 100.0f));
    sprite->name = source.path();
    return sprite;
}

}  // namespace

void RegisterShellAssets() {
    Assets::Register<AudioClip>("audio-clip", &LoadClipAsset);
    Assets::Register<Sprite>("shell-picture", &LoadPictureAsset);
}

}  // namespace cadence
