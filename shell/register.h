#pragma once
// Registration of the shell's component and asset types with the content layer; the app calls
// both once at start-up (tests call them too).

namespace cadence {

class Registry;

/// LogoScript, Menu_UI_Controller, DontDestroyAudioSource, Settings_UI_Controller, Translator,
/// DrawnPicture, RateThisGame and MoreGames_UI_Controller. The scenes also need RegisterUIComponents and RegisterPlatformComponents.
void RegisterShellComponents(Registry& registry);

/// The "audio-clip" asset type: {"format": 1, "type": "audio-clip", ...} with one of
///   "score": {...}          a score (docs/music-format.md) written inline,
///   "scoreFile": "music/x.json"   a score file under the content root,
///   "file": "audio/x.wav"  a WAV or Ogg Vorbis file under the content root.
/// Scores are rendered by our synthesizer once per process. Also "web-links" (shell/web_links.h).
void RegisterShellAssets();

}  // namespace cadence
