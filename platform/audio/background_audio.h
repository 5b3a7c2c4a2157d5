#pragma once
// The player of background music and interface sounds that outlives scene loads. The game
// provides it; components that only need to start the music or click reach it here, without
// knowing which component plays.
#include "platform/audio/audio_clip.h"

namespace cadence {

class BackgroundAudio {
  public:
    /// The installed player, or nullptr when there is none (callers skip their call then).
    static BackgroundAudio* Current();
    /// Makes `current` the way to the player: it returns the player, or nullptr once it is gone
    /// (so a destroyed player is never reached). nullptr uninstalls; a process reset does too.
    static void Install(BackgroundAudio* (*current)());

    /// Starts the music at its saved volume (stops it at volume 0).
    virtual void Play() = 0;
    virtual void Stop() = 0;
    /// The button click at the interface volume.
    virtual void ClickButton() = 0;
    /// `clip` once at the interface volume.
    virtual void PlayOneShot(ClipHandle clip) = 0;

  protected:
    BackgroundAudio() = default;
    BackgroundAudio(const BackgroundAudio&) = default;
    BackgroundAudio& operator=(const BackgroundAudio&) = default;
    ~BackgroundAudio() = default;
};

}  // namespace cadence
