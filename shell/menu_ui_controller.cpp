/*
 * Starts the music and the timer ads when the menu starts, and offers scene changes and quitting
 * as operations bound by name. The music object is looked up at each use and may be null; then the
 * sound is skipped and the rest still happens.
 */
#include "shell/menu_ui_controller.h"

#include "ads/ads_launcher.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/dont_destroy_audio_source.h"

namespace cadence {

CADENCE_COMPONENT(Menu_UI_Controller, "Menu_UI_Controller", Component) {
    t.Operation("LoadScene", &Menu_UI_Controller::LoadScene);
    t.Operation("Exit", &Menu_UI_Controller::Exit);
}

void Menu_UI_Controller::Start() {
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->Play();
    AdsLauncher::AddTimerAds();
}

void Menu_UI_Controller::LoadScene(std::string sceneName) {
    // The click comes before the scene check, so a button whose screen is missing still sounds.
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    Engine& engine = Engine::Current();
    // A screen that this build does not have yet keeps the player on the menu.
    if (!engine.HasScene(sceneName)) {
        Log::Error("Menu: the screen '" + sceneName + "' is not in this build; staying on the menu");
        return;
    }
    engine.LoadScene(sceneName);
}

void Menu_UI_Controller::Exit() {
    Engine::Current().Quit();
}

}  // namespace cadence
