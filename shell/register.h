#pragma once
// Registration of the shell's component and asset types with the content layer; the app calls
// both once at start-up (tests call them too).

namespace cadence {

class Registry;

/// LogoScript, Menu_UI_Controller, DontDestroyAudioSource, Settings_UI_Controller, Translator, and
/// "AudioPlayer" (SceneAudioPlayer) until platform/audio registers its player itself.
void RegisterShellComponents(Registry& registry);

/// The "audio-clip" asset type: {"format": 1, "type": "audio-clip", ...} with one of
///   "score": {...}          a score (docs/music-format.md) written inline,
///   "scoreFile": "music/x.json"   a score file under the content root,
///   "file": "audio/x.wav"  a WAV or Ogg Vorbis file under the content root.
/// Scores are rendered by our synthesizer once per process.
///
/// The "shell-picture" asset type: a sprite drawn by our own code, {"picture": kind, ...}:
///   "logo" (height), "icon" (icon: Play, Settings, Back, Language, Music, Sound, ...; size),
///   "backdrop" (width, height), "button" (radius, lip), "panel" (radius, rim), "knob" (size),
///   "check" (size); sizes in pixels; "pixelsPerUnit" (100) for nine-slicing. A large picture is
///   shipped as tiles: "tiles": [columns, rows] and "tile": [column, row] (row 0 at the top).
void RegisterShellAssets();

}  // namespace cadence
