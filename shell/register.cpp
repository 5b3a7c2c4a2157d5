#include "shell/register.h"

#include <map>
#include <memory>
#include <optional>

#include "platform/audio/score.h"
#include "platform/audio/mixer.h"
#include "platform/audio/track_cache.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/io/file_io.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/drawn_picture.h"
#include "shell/logo_script.h"
#include "shell/menu_ui_controller.h"
#include "shell/more_games_ui_controller.h"
#include "shell/rate_this_game.h"
#include "shell/settings_ui_controller.h"
#include "shell/skin_preview.h"
#include "shell/translator.h"
#include "shell/web_links.h"

namespace cadence {

void RegisterShellComponents(Registry& registry) {
    registry.Add<DrawnPicture>();
    registry.Add<LogoScript>();
    registry.Add<Menu_UI_Controller>();
    registry.Add<MoreGames_UI_Controller>();
    registry.Add<RateThisGame>();
    registry.Add<DontDestroyAudioSource>();
    registry.Add<Settings_UI_Controller>();
    registry.Add<SkinPreview>();
    registry.Add<Translator>();
}

namespace {

std::optional<std::filesystem::path>& TrackCacheFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// A clip made from a score renders only when its samples are first needed (see MakeScoreClip); the
// clip depends only on the score text, so one is kept for the process, across engine resets that
// empty the asset cache, and it is rendered at most once.
ClipHandle ScoreClip(const std::string& scoreText, const std::string& source) {
    static std::map<std::string, ClipHandle> made;
    auto it = made.find(scoreText);
    if (it == made.end()) it = made.emplace(scoreText, MakeScoreClip(scoreText, source, TrackCacheFolder())).first;
    // A device that plays it soon: start rendering now, so the music is ready when it starts.
    if (AudioMixer().Device() == AudioDevice::Sdl) it->second->RenderAhead();
    return it->second;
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
            clip = ScoreClip(score->dump(), source.path());
        } else if (scoreFile != json.end()) {
            if (!scoreFile->is_string()) source.Fail(*scoreFile, "\"scoreFile\" must be a path");
            const auto path = Content::Root() / scoreFile->get<std::string>();
            clip = ScoreClip(ReadFile(path), path.string());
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

}  // namespace

void UseTrackCache(std::optional<std::filesystem::path> folder) {
    TrackCacheFolder() = std::move(folder);
}

void RegisterShellAssets() {
    Assets::Register<AudioClip>("audio-clip", &LoadClipAsset);
    RegisterWebLinksAsset();
}

}  // namespace cadence
