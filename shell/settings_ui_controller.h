#pragma once
// The settings screen: four volume sliders, the automatic-retry and skin-trail toggles and the
// language button. Every change is saved at once through the game data store.
#include "platform/audio/audio_clip.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

class Slider;
class Toggle;
class Button;
class Translator;

class Settings_UI_Controller : public ComponentBase<Settings_UI_Controller> {
  public:
    CADENCE_TYPE(Settings_UI_Controller);
    Ref<Slider> musicVolumeSlider;          ///< volumeMusic
    Ref<Slider> soundsVolumeSlider;         ///< volumeSounds
    Ref<Slider> bgMusicVolumeSlider;        ///< backGroundMusicVolume
    Ref<Slider> buttonsSoundsVolumeSlider;  ///< uiSoundsVolume
    Ref<Toggle> autoRetryToggle;            ///< autoRetry
    Ref<Toggle> useSkinTraceToggle;         ///< useSkinTrace
    Ref<Button> languageButton;
    Ref<Translator> translator;
    ClipHandle settingsClip;  ///< played on toggle and language changes

    /// Music follows the saved volume, the controls take the saved values (without saving), then
    /// the toggles get their listeners and the interstitial timer is asked.
    void Start() override;

    // Bound to the controls in the scene.
    void SetMusicVolume();
    void SetSoundsVolume();
    void SetBackgroundMusicVolume();
    void SetButtonsSoundsVolume();
    void SetRetryToggle();
    void SetUseSkinTraceToggle();
    void SetLanguage();
    void Menu();

  private:
    void SetupSettings();
    void PlaySettingsSound();
};

}  // namespace cadence
