#pragma once
// The audio player component: plays one clip (music) and any number of overlapping one-shots
// through the process-wide mixer.

#include "platform/content/reflect.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace cadence {

/// Moves the process-wide mixer by each frame's scaled time, at the start of the frame.
/// Created by the first player; registers the audio reset with ResetProcess().
class AudioSystem : public EngineSystem {
  public:
    AudioSystem();
    void OnFrameStart() override;
};

/// The fields reach the mixer at the player's next operation or its next Update.
class AudioPlayer : public ComponentBase<AudioPlayer> {
  public:
    CADENCE_TYPE(AudioPlayer);
    ClipHandle clip;          ///< what Play() plays; changing it stops the current playback
    float volume = 1.0f;      ///< 0..1, also scales one-shots
    bool loop = false;        ///< wrap to the start at the clip's end
    bool playOnAwake = true;  ///< play clip whenever the component becomes enabled

    AudioPlayer() = default;
    /// A copy takes the settings, never the voice: it gets its own when it wakes.
    AudioPlayer(const AudioPlayer& other);
    ~AudioPlayer() override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// From the start; a paused player resumes where it was paused instead.
    void Play();
    /// Holds the clip and the one-shots; IsPlaying() turns false, the time stays.
    void Pause();
    /// Resumes a paused player; nothing otherwise.
    void UnPause();
    /// Stops the clip and the one-shots; the time goes back to 0.
    void Stop();
    /// True while the clip plays (not while paused or after a non-looping clip ended).
    bool IsPlaying() const;
    /// Playback time of the clip, seconds from its start.
    double GetTime() const;
    /// Seeks, seconds (clamped to the clip); while stopped, the next Play starts there.
    void SetTime(double seconds);
    /// Seconds; 0 without a clip.
    double ClipLength() const;
    /// Plays shot once at volumeScale (0..1) × volume; overlaps other one-shots and the clip.
    void PlayOneShot(ClipHandle shot, float volumeScale = 1.0f);

    /// The mixer source behind this player (empty before Awake and after OnDestroy).
    SourceId source() const { return _source; }

  private:
    SourceId Source() const;  // creates or re-creates (after an audio reset) the mixer source
    void Sync() const;        // pushes clip, volume and loop to the mixer

    mutable SourceId _source;
};

}  // namespace cadence
