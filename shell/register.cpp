#include "shell/register.h"

#include <map>
#include <memory>

#include "platform/audio/score.h"
#include "platform/audio/synth.h"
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

}  // namespace

void RegisterShellAssets() {
    Assets::Register<AudioClip>("audio-clip", &LoadClipAsset);
    RegisterWebLinksAsset();
}

}  // namespace cadence
