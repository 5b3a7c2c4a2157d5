/*
 * Keeps one audio component alive across scene loads and plays music and interface sounds through
 * two separate players. Awake decides whether an instance stays, and the one that does is held in
 * gBGAudioSource, which BGAudioSource() and the getter installed in BackgroundAudio both read. The
 * playing methods fetch the settings themselves when they have none, so they do not depend on
 * Setup having run.
 */
#include "shell/dont_destroy_audio_source.h"

#include "data/game_loader.h"
#include "platform/audio/audio_player.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"

namespace cadence {

namespace {

Ref<DontDestroyAudioSource> gBGAudioSource;

void ResetBGAudioSource() {
    gBGAudioSource = nullptr;
}
// The comma expression registers the reset as a side effect of initialising the constant.
const bool kResetRegistered = (RegisterProcessReset(&ResetBGAudioSource), true);

}  // namespace

CADENCE_COMPONENT(DontDestroyAudioSource, "DontDestroyAudioSource", Component) {
    t.Field("buttonsClip", &DontDestroyAudioSource::buttonsClip);
    t.Field("musicAudioSource", &DontDestroyAudioSource::musicAudioSource);
    t.Field("soundsAudioSource", &DontDestroyAudioSource::soundsAudioSource);
    t.Operation("Play", &DontDestroyAudioSource::Play);
    t.Operation("Stop", &DontDestroyAudioSource::Stop);
    t.Operation("ClickButton", &DontDestroyAudioSource::ClickButton);
}

DontDestroyAudioSource* DontDestroyAudioSource::BGAudioSource() {
    return gBGAudioSource.get();
}

void DontDestroyAudioSource::SetBGAudioSource(DontDestroyAudioSource* source) {
    (void)kResetRegistered;
    gBGAudioSource = source;
    // Reads the global on each call instead of capturing the pointer, so a replaced or reset
    // source is seen at once.
    BackgroundAudio::Install([]() -> BackgroundAudio* { return gBGAudioSource.get(); });
}

void DontDestroyAudioSource::Awake() {
    // This object carries the tag too, so a lone player counts 1 and a copy beside the persistent
    // one counts 2.
    if (Engine::Current().FindObjectsWithTag("Music").size() > 1) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    gameObject().DontDestroyOnLoad();
    if (BGAudioSource() == nullptr) {
        SetBGAudioSource(this);
        Setup();
    }
}

void DontDestroyAudioSource::Setup() {
    settings = GameLoader::GetSettings();
    Play();
}

void DontDestroyAudioSource::Play() {
    if (!settings) settings = GameLoader::GetSettings();
    AudioPlayer* music = musicAudioSource.get();
    if (music == nullptr || !settings) return;
    if (settings->backGroundMusicVolume == 0) {
        music->Stop();
        return;
    }
    // Set even while the music is playing, so calling Play again applies a changed volume without
    // restarting the track.
    music->volume = settings->backGroundMusicVolume;
    if (settings->backGroundMusicVolume > 0 && !music->IsPlaying()) music->Play();
}

void DontDestroyAudioSource::Stop() {
    if (AudioPlayer* music = musicAudioSource.get()) music->Stop();
}

void DontDestroyAudioSource::ClickButton() {
    if (!settings) settings = GameLoader::GetSettings();
    if (settings && settings->uiSoundsVolume > 0) PlayOneShot(buttonsClip);
}

void DontDestroyAudioSource::PlayOneShot(ClipHandle audioClip) {
    if (!settings) settings = GameLoader::GetSettings();
    AudioPlayer* sounds = soundsAudioSource.get();
    if (sounds == nullptr || !audioClip || !settings) return;
    // The player stays at full volume so that sounds already playing keep their own level.
    sounds->volume = 1;
    // The level travels with the clip: at a saved volume of 0.4 this sound gets 0.4, and one
    // already playing is not rescaled.
    sounds->PlayOneShot(std::move(audioClip), settings->uiSoundsVolume);
}

}  // namespace cadence
