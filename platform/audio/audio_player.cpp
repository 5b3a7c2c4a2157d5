/*
 * Connects a player's plain fields to a voice in the process-wide mixer. Game code changes clip,
 * volume or loop freely, and Sync() pushes them across before each playback call or query and once
 * per Update(). The mixer source is made on demand by Source() and made again when its id has gone
 * stale, so callers use _source only after Sync(). The frame's scaled time reaches the mixer
 * through AudioSystem.
 */
#include "platform/audio/audio_player.h"

#include <mutex>

namespace cadence {

AudioSystem::AudioSystem() {
    static std::once_flag registered;
    std::call_once(registered, [] { RegisterProcessReset(&ResetAudio); });
}

void AudioSystem::OnFrameStart() {
    AudioMixer().Advance(Engine::Current().time().deltaTime);
}

// _source is left out of the list on purpose: two players sharing one id would stop and destroy
// each other's voice.
AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : ComponentBase<AudioPlayer>(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake) {}

AudioPlayer::~AudioPlayer() {
    // A player torn down without OnDestroy (never woken) still frees its source.
    Mixer& mixer = AudioMixer();
    if (_source && mixer.Valid(_source)) mixer.DestroySource(_source);
}

SourceId AudioPlayer::Source() const {
    Mixer& mixer = AudioMixer();
    if (!_source || !mixer.Valid(_source)) _source = mixer.CreateSource();
    return _source;
}

void AudioPlayer::Sync() const {
    Mixer& mixer = AudioMixer();
    const SourceId id = Source();
    // SetClip() stops playback, so calling it every frame with an unchanged clip would silence the
    // player.
    if (mixer.Clip(id) != clip) mixer.SetClip(id, clip);
    mixer.SetVolume(id, volume);
    mixer.SetLoop(id, loop);
}

void AudioPlayer::Awake() {
    Engine::Current().System<AudioSystem>();
    Sync();
}

void AudioPlayer::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioPlayer::Update() {
    Sync();
}

void AudioPlayer::OnDisable() {
    // Skips Sync() so that disabling a player without a source does not create one.
    if (_source && AudioMixer().Valid(_source)) AudioMixer().Stop(_source);
}

void AudioPlayer::OnDestroy() {
    Mixer& mixer = AudioMixer();
    if (_source && mixer.Valid(_source)) mixer.DestroySource(_source);
    _source = {};
}

void AudioPlayer::Play() {
    Sync();
    AudioMixer().Play(_source);
}

void AudioPlayer::Pause() {
    Sync();
    AudioMixer().Pause(_source);
}

void AudioPlayer::UnPause() {
    Sync();
    AudioMixer().UnPause(_source);
}

void AudioPlayer::Stop() {
    Sync();
    AudioMixer().Stop(_source);
}

bool AudioPlayer::IsPlaying() const {
    Sync();
    return AudioMixer().IsPlaying(_source);
}

double AudioPlayer::GetTime() const {
    Sync();
    return AudioMixer().Time(_source);
}

void AudioPlayer::SetTime(double seconds) {
    Sync();
    AudioMixer().SetTime(_source, seconds);
}

double AudioPlayer::ClipLength() const {
    return clip ? clip->Length() : 0.0;
}

void AudioPlayer::PlayOneShot(ClipHandle shot, float volumeScale) {
    Sync();
    AudioMixer().PlayOneShot(_source, std::move(shot), volumeScale);
}

}  // namespace cadence
