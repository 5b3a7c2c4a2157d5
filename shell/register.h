#pragma once
// Registration of the shell's component and asset types with the content layer; the app calls
// both once at start-up (tests call them too).

#include <filesystem>
#include <optional>

namespace cadence {

class Registry;

/// LogoScript, Menu_UI_Controller, DontDestroyAudioSource, Settings_UI_Controller, Translator,
/// DrawnPicture, RateThisGame and MoreGames_UI_Controller. The scenes also need RegisterUIComponents and RegisterPlatformComponents.
void RegisterShellComponents(Registry& registry);

/// The "audio-clip" asset type: {"format": 1, "type": "audio-clip", ...} with one of
///   "score": {...}          a score (docs/music-format.md) written inline,
///   "scoreFile": "music/x.json"   a score file under the content root,
///   "file": "audio/x.wav"  a WAV or Ogg Vorbis file under the content root.
/// A score's clip knows its length at load; the synthesizer renders it once per process, when its
/// samples are first needed (at load already while an SDL device plays). Also "web-links"
/// (shell/web_links.h).
void RegisterShellAssets();

/// Where rendered tracks are kept between runs (the app passes a folder in the data folder);
/// nullopt, the default (tests), keeps nothing on disk.
void UseTrackCache(std::optional<std::filesystem::path> folder);

}  // namespace cadence
