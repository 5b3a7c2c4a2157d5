#pragma once
// The one background-music player that survives scene loads: the menu music at the saved
// background volume, button clicks and other interface sounds at the saved interface volume.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/background_audio.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class AudioPlayer;
struct Settings;

/// Its scene object is tagged "Music" and must be a root object. A copy that a reloaded scene
/// brings along removes itself when it is created. It is the process's BackgroundAudio.
class DontDestroyAudioSource : public ComponentBase<DontDestroyAudioSource>, public BackgroundAudio {
  public:
    CADENCE_TYPE(DontDestroyAudioSource);
    ClipHandle buttonsClip;              ///< the button click
    Ref<AudioPlayer> musicAudioSource;   ///< plays the background music (clip and loop authored)
    Ref<AudioPlayer> soundsAudioSource;  ///< plays interface sounds once

    /// The persistent player, or nullptr (callers skip their call then).
    static DontDestroyAudioSource* BGAudioSource();
    static void SetBGAudioSource(DontDestroyAudioSource* source);

    void Awake() override;

    /// Follows the saved background volume: stops at 0, otherwise takes the volume and starts
    /// the music from its beginning when it is not playing.
    void Play() override;
    void Stop() override;
    /// The click at the interface volume; nothing when that volume is 0.
    void ClickButton() override;
    /// Plays the clip once at the interface volume (overlapping sounds mix).
    void PlayOneShot(ClipHandle audioClip) override;

  private:
    void Setup();
    std::shared_ptr<Settings> settings;
};

}  // namespace cadence
