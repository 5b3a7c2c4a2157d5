/*
 * Moves values between the settings controls and the saved settings. On start the saved values go
 * from GameLoader into the sliders and toggles; later each volume or toggle handler reads its
 * control's current value and hands it back to GameLoader. These handlers take no argument, so the
 * control must already hold the new value when they run. The background audio source is looked up
 * afresh at each use and may be absent; then only the sound is left out and the setting is still
 * stored.
 */
#include "shell/settings_ui_controller.h"

#include "ads/ads_launcher.h"
#include "data/game_loader.h"
#include "platform/content/registry.h"
#include "platform/ui/controls.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/translator.h"

namespace cadence {

// The strings are the names content uses for these fields and operations. A C++ member can be
// renamed freely as long as its string stays.
CADENCE_COMPONENT(Settings_UI_Controller, "Settings_UI_Controller", Component) {
    t.Field("musicVolumeSlider", &Settings_UI_Controller::musicVolumeSlider);
    t.Field("soundsVolumeSlider", &Settings_UI_Controller::soundsVolumeSlider);
    t.Field("bgMusicVolumeSlider", &Settings_UI_Controller::bgMusicVolumeSlider);
    t.Field("buttonsSoundsVolumeSlider", &Settings_UI_Controller::buttonsSoundsVolumeSlider);
    t.Field("autoRetryToggle", &Settings_UI_Controller::autoRetryToggle);
    t.Field("useSkinTraceToggle", &Settings_UI_Controller::useSkinTraceToggle);
    t.Field("languageButton", &Settings_UI_Controller::languageButton);
    t.Field("translator", &Settings_UI_Controller::translator);
    t.Field("settingsClip", &Settings_UI_Controller::settingsClip);
    t.Operation("SetMusicVolume", &Settings_UI_Controller::SetMusicVolume);
    t.Operation("SetSoundsVolume", &Settings_UI_Controller::SetSoundsVolume);
    t.Operation("SetBackgroundMusicVolume", &Settings_UI_Controller::SetBackgroundMusicVolume);
    t.Operation("SetButtonsSoundsVolume", &Settings_UI_Controller::SetButtonsSoundsVolume);
    t.Operation("SetRetryToggle", &Settings_UI_Controller::SetRetryToggle);
    t.Operation("SetUseSkinTraceToggle", &Settings_UI_Controller::SetUseSkinTraceToggle);
    t.Operation("SetLanguage", &Settings_UI_Controller::SetLanguage);
    t.Operation("Menu", &Settings_UI_Controller::Menu);
}

void Settings_UI_Controller::Start() {
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->Play();
    SetupSettings();
    AdsLauncher::AddTimerAds();
}

void Settings_UI_Controller::SetupSettings() {
    // The result is dereferenced without a check, so the settings must be loaded before this
    // screen starts.
    const Settings& saved = *GameLoader::GetSettings();
    // Without notification: taking the saved values must not save them back.
    musicVolumeSlider->SetValueWithoutNotify(saved.volumeMusic);
    soundsVolumeSlider->SetValueWithoutNotify(saved.volumeSounds);
    bgMusicVolumeSlider->SetValueWithoutNotify(saved.backGroundMusicVolume);
    buttonsSoundsVolumeSlider->SetValueWithoutNotify(saved.uiSoundsVolume);
    autoRetryToggle->SetIsOnWithoutNotify(saved.autoRetry);
    useSkinTraceToggle->SetIsOnWithoutNotify(saved.useSkinTrace);
    // Only now: a listener added earlier would have saved the values just set.
    autoRetryToggle->onValueChanged.AddListener([this](bool) { SetRetryToggle(); });
    // The listener drops the value it is given, since the handler reads isOn itself. It captures
    // this, so it must not fire once the component is gone.
    useSkinTraceToggle->onValueChanged.AddListener([this](bool) { SetUseSkinTraceToggle(); });
}

void Settings_UI_Controller::PlaySettingsSound() {
    // Before the change is saved: the sound uses the interface volume saved until now.
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->PlayOneShot(settingsClip);
}

void Settings_UI_Controller::SetMusicVolume() {
    GameLoader::SetMusicVolume(musicVolumeSlider->value);
}

void Settings_UI_Controller::SetSoundsVolume() {
    GameLoader::SetSoundsVolume(soundsVolumeSlider->value);
}

void Settings_UI_Controller::SetBackgroundMusicVolume() {
    GameLoader::SetBackgroundMusicVolume(bgMusicVolumeSlider->value);
    // Comes after the save so that the music takes up the volume just stored, not the one before
    // it.
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->Play();
}

void Settings_UI_Controller::SetButtonsSoundsVolume() {
    GameLoader::SetButtonsSoundsVolume(buttonsSoundsVolumeSlider->value);
}

void Settings_UI_Controller::SetRetryToggle() {
    PlaySettingsSound();
    GameLoader::SetAutoRetry(autoRetryToggle->isOn);
}

void Settings_UI_Controller::SetUseSkinTraceToggle() {
    PlaySettingsSound();
    GameLoader::SetUseSkinTrace(useSkinTraceToggle->isOn);
}

// Passes no language: GameLoader settles which one comes next. Translate reads the saved language
// back, so it has to follow the change, or the labels would show the previous language.
void Settings_UI_Controller::SetLanguage() {
    PlaySettingsSound();
    GameLoader::SetLanguage();
    // Without a translator the language is still changed; only the labels stay as they are.
    if (Translator* labels = translator.get()) labels->Translate();
}

// Stores nothing, because each handler has already saved its own change.
void Settings_UI_Controller::Menu() {
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    Engine::Current().LoadScene("Menu");
}

}  // namespace cadence
