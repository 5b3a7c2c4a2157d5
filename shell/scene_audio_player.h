#pragma once
// The audio player as scene files name it ("AudioPlayer"), until platform/audio declares its
// player for the content registry itself: the same player with its four editor-set fields.
#include "platform/audio/audio_player.h"
#include "platform/content/reflect.h"

namespace cadence {

class SceneAudioPlayer : public ComponentBase<SceneAudioPlayer, AudioPlayer> {
  public:
    CADENCE_TYPE(SceneAudioPlayer);
};

}  // namespace cadence
