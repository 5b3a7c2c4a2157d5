#pragma once
// The shell's objects built in code as the scene files author them, for behaviour tests.
#include "platform/audio/audio_clip.h"

namespace cadence {
class AudioPlayer;
class Button;
class DontDestroyAudioSource;
class Menu_UI_Controller;
class Settings_UI_Controller;
class Slider;
class TextLabel;
class Toggle;
class Translator;
}  // namespace cadence

namespace cadence::testing {

/// Registers the shell's types once per process so that bindings find their operations.
void DescribeShellTypes();

/// A looping tone of `seconds`, standing in for the menu music or a sound.
ClipHandle Tone(const char* name, double seconds);

struct MusicPlayer {
    DontDestroyAudioSource* source = nullptr;
    AudioPlayer* music = nullptr;
    AudioPlayer* sounds = nullptr;
};
/// The persistent player: a root tagged "Music" with the music and the sounds players below it.
MusicPlayer CreateMusicPlayer();

struct SettingsScreen {
    Settings_UI_Controller* controller = nullptr;
    Slider* music = nullptr;
    Slider* sounds = nullptr;
    Slider* bgMusic = nullptr;
    Slider* buttonsSounds = nullptr;
    Toggle* autoRetry = nullptr;
    Toggle* useSkinTrace = nullptr;
    Button* language = nullptr;
    Button* back = nullptr;
    Translator* translator = nullptr;
    TextLabel* title = nullptr;
    TextLabel* retryLabel = nullptr;
};
/// The settings screen with its slider bindings, buttons and two translated labels.
SettingsScreen CreateSettingsScreen();

/// The menu's controller on an object of its own.
Menu_UI_Controller* CreateMenuController();

}  // namespace cadence::testing
