/*
 * Keeps a function pointer instead of a player pointer, so Current() asks for the player anew on
 * each call and a process reset can clear it.
 */
#include "platform/audio/background_audio.h"

#include "platform/core/engine.h"

namespace cadence {

namespace {

BackgroundAudio* (*gCurrent)() = nullptr;

void Uninstall() {
    gCurrent = nullptr;
}
const bool kResetRegistered = (RegisterProcessReset(&Uninstall), true);

}  // namespace

BackgroundAudio* BackgroundAudio::Current() {
    return gCurrent ? gCurrent() : nullptr;
}

void BackgroundAudio::Install(BackgroundAudio* (*current)()) {
    (void)kResetRegistered;
    gCurrent = current;
}

}  // namespace cadence
