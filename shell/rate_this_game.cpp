/*
 * Decides when the menu starts whether to ask for a rating, and remembers the answer in the
 * key-value store. Start either hides the object or starts the delayed showing of the window. Both
 * buttons store their answer through Answer, which ends the prompt for later launches.
 */
#include "shell/rate_this_game.h"

#include <exception>

#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/io/key_value_store.h"
#include "platform/services/device.h"
#include "shell/dont_destroy_audio_source.h"

namespace cadence {

CADENCE_COMPONENT(RateThisGame, "RateThisGame", Component) {
    t.Field("rateThisGameWin", &RateThisGame::rateThisGameWin);
    t.Field("links", &RateThisGame::links);
    t.Operation("RateGame", &RateThisGame::RateGame);
    t.Operation("CloseLabel", &RateThisGame::CloseLabel);
}

bool RateThisGame::IsDue() {
    // LogoScript stores 1 on a first run and adds 1 at each later launch, so the second launch is
    // the first to pass.
    if (!KeyValueStore::HasKey("OpenCount") || KeyValueStore::GetInt("OpenCount", 0) < 2) return false;
    // Only the key's presence counts, so "false" silences the prompt just as "true" does.
    return !KeyValueStore::HasKey(kShowKey);
}

void RateThisGame::Start() {
    bool due = false;
    try {
        due = IsDue();
    } catch (const std::exception& error) {
        // An unreadable preferences file: better no prompt than a prompt every launch.
        Log::Error(std::string("rating prompt: ") + error.what());
    }
    if (!due) {
        gameObject().SetActive(false);
        return;
    }
    StartSequence(ShowAfterDelay());
}

Sequence RateThisGame::ShowAfterDelay() {
    co_await WaitSeconds(kDelaySeconds);
    // The reference is resolved after the wait, and a null window is skipped.
    if (SceneObject* window = rateThisGameWin.get()) window->SetActive(true);
}

void RateThisGame::Answer(const char* value) {
    // A failed write is only logged, so the prompt still closes; with no key stored, it can come
    // back at the next launch.
    try {
        KeyValueStore::SetString(kShowKey, value);
    } catch (const std::exception& error) {
        Log::Error(std::string("rating prompt: the answer was not kept: ") + error.what());
    }
}

void RateThisGame::RateGame() {
    // The answer is stored first, so it counts even when the store page is not set or does not
    // open.
    Answer("true");
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    if (!links) {
        Log::Error("rating prompt: no store page is set");
    } else {
        try {
            device::OpenUrl(links->storePage);
        } catch (const std::exception& error) {
            Log::Error(std::string("rating prompt: ") + error.what());
        }
    }
    gameObject().SetActive(false);
}

void RateThisGame::CloseLabel() {
    Answer("false");
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    gameObject().SetActive(false);
}

}  // namespace cadence
