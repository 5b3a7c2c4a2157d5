/*
 * Builds small versions of the shell's screens in code, so that tests can use the real components
 * without scene files. Each builder first makes sure the shell's component types are registered,
 * then creates objects in the current engine, fills in the components' fields and ties controls to
 * a controller by operation name. The structs handed back hold plain pointers into that engine, so
 * they are of use only while its objects exist.
 */
#include "tests/shell/screens.h"

#include <cmath>
#include <mutex>

#include "platform/audio/audio_player.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_label.h"
#include "shell/dont_destroy_audio_source.h"
#include "shell/menu_ui_controller.h"
#include "shell/register.h"
#include "shell/settings_ui_controller.h"
#include "shell/translator.h"

namespace cadence::testing {

// Each builder calls this, but the registration runs once per process. The registry is static so
// that it outlasts the call.
void DescribeShellTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        static Registry registry;
        RegisterShellComponents(registry);
    });
}

ClipHandle Tone(const char* name, double seconds) {
    const int rate = 8000;
    const int frames = static_cast<int>(seconds * rate);
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        float s = 0.2f * static_cast<float>(std::sin(2 * 3.14159265 * 440.0 * i / rate));
        // Left and right lie next to each other, so frame i fills samples 2i and 2i + 1 with the
        // same value.
        samples[2 * i] = samples[2 * i + 1] = s;
    }
    return std::make_shared<AudioClip>(name, rate, 2, std::move(samples));
}

MusicPlayer CreateMusicPlayer() {
    DescribeShellTypes();
    Engine& engine = Engine::Current();
    Engine::CreationBatch batch(engine);
    MusicPlayer p;
    SceneObject* root = engine.CreateObject("BG Music");
    // The tag is set on the root, not on the two players below it, so a search by tag finds one
    // object.
    root->tag = "Music";
    SceneObject* musicObject = engine.CreateObject("Music", &root->transform());
    p.music = musicObject->AddComponent<AudioPlayer>();
    p.music->clip = Tone("menu", 4);
    p.music->loop = true;
    // Neither player starts by itself; whether music is heard is left to the component that holds
    // them.
    p.music->playOnAwake = false;
    SceneObject* soundsObject = engine.CreateObject("Sounds", &root->transform());
    p.sounds = soundsObject->AddComponent<AudioPlayer>();
    p.sounds->playOnAwake = false;
    p.source = root->AddComponent<DontDestroyAudioSource>();
    p.source->buttonsClip = Tone("click", 0.1);
    p.source->musicAudioSource = p.music;
    p.source->soundsAudioSource = p.sounds;
    return p;
}

namespace {

// Stores the operation by name and leaves the binding's argument at its default, so it suits
// handlers that need no fixed argument.
void Bind(Event& event, Component* target, const char* operation) {
    EventBinding binding;
    binding.target = target;
    binding.operation = operation;
    event.bindings.push_back(binding);
}

template <class T>
T* Control(const char* name, Transform* parent) {
    return Engine::Current().CreateObject(name, parent)->AddComponent<T>();
}

TranslateText Entry(TextLabel* label, const char* rus, const char* en, const char* de) {
    TranslateText t;
    t.text = label;
    t.rus = rus;
    t.en = en;
    t.de = de;
    return t;
}

}  // namespace

// The controls are created first, because the translator's entries and the controller's fields
// point to them. Sliders and buttons are also bound to the controller's operations, while the two
// toggles are handed over as fields alone.
SettingsScreen CreateSettingsScreen() {
    DescribeShellTypes();
    Engine& engine = Engine::Current();
    Engine::CreationBatch batch(engine);
    SettingsScreen s;
    SceneObject* root = engine.CreateObject("Settings");
    Transform* parent = &root->transform();
    s.music = Control<Slider>("Music volume", parent);
    s.sounds = Control<Slider>("Sounds volume", parent);
    s.bgMusic = Control<Slider>("Menu music volume", parent);
    s.buttonsSounds = Control<Slider>("Button sounds volume", parent);
    s.autoRetry = Control<Toggle>("Auto retry", parent);
    s.useSkinTrace = Control<Toggle>("Skin trail", parent);
    s.language = Control<Button>("Language", parent);
    s.back = Control<Button>("Back", parent);
    s.title = Control<TextLabel>("Title", parent);
    s.retryLabel = Control<TextLabel>("Auto retry label", parent);

    s.translator = root->AddComponent<Translator>();
    // Only the title and the retry label have entries, enough to see a change of language on two
    // texts.
    s.translator->textForTranslate = {Entry(s.title, "Настройки", "Settings", "Einstellungen"),
                                      Entry(s.retryLabel, "Автоповтор", "Auto retry", "Automatisch neu")};

    s.controller = root->AddComponent<Settings_UI_Controller>();
    Settings_UI_Controller* c = s.controller;
    c->musicVolumeSlider = s.music;
    c->soundsVolumeSlider = s.sounds;
    c->bgMusicVolumeSlider = s.bgMusic;
    c->buttonsSoundsVolumeSlider = s.buttonsSounds;
    c->autoRetryToggle = s.autoRetry;
    c->useSkinTraceToggle = s.useSkinTrace;
    c->languageButton = s.language;
    c->translator = s.translator;
    c->settingsClip = Tone("setting", 0.2);
    Bind(s.music->onValueChanged, c, "SetMusicVolume");
    Bind(s.sounds->onValueChanged, c, "SetSoundsVolume");
    Bind(s.bgMusic->onValueChanged, c, "SetBackgroundMusicVolume");
    Bind(s.buttonsSounds->onValueChanged, c, "SetButtonsSoundsVolume");
    Bind(s.language->onClick, c, "SetLanguage");
    Bind(s.back->onClick, c, "Menu");
    return s;
}

// Creates the controller alone, without buttons, for tests that call its methods directly.
Menu_UI_Controller* CreateMenuController() {
    DescribeShellTypes();
    return Engine::Current().CreateObject("Menu")->AddComponent<Menu_UI_Controller>();
}

}  // namespace cadence::testing
