#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

ClipHandle Constant(float value, double seconds) {
    return std::make_shared<AudioClip>("constant", 44100, 1,
                                       std::vector<float>(static_cast<std::size_t>(seconds * 44100), value));
}

float LastOutput() {
    std::vector<float> last(1);
    AudioMixer().GetOutputData(last, 0);
    return last[0];
}

// A player made inside a creation batch, so its fields are set before it wakes (as a scene loads it).
AudioPlayer* MakePlayer(Harness& h, ClipHandle clip, bool playOnAwake, bool loop = false) {
    Engine::CreationBatch batch(h.engine());
    SceneObject* o = h.engine().CreateObject("Music");
    auto* p = o->AddComponent<AudioPlayer>();
    p->clip = std::move(clip);
    p->playOnAwake = playOnAwake;
    p->loop = loop;
    return p;
}

TEST(AudioPlayer, PlayOnAwakeFollowsGameTimeAndTimeScale) {
    Harness h;
    AudioPlayer* music = MakePlayer(h, Constant(0.2f, 60.0), true);
    EXPECT_TRUE(music->IsPlaying());
    h.Frames(60);  // 1 s
    EXPECT_NEAR(music->GetTime(), 1.0, 1e-4);
    Time::SetTimeScale(0.0f);  // the pause of a level
    music->Pause();
    h.Frames(120);
    EXPECT_NEAR(music->GetTime(), 1.0, 1e-4);
    EXPECT_FALSE(music->IsPlaying());
    Time::SetTimeScale(1.0f);
    music->Play();  // resumes where it was paused
    h.Frames(30);
    EXPECT_NEAR(music->GetTime(), 1.5, 1e-4);
    EXPECT_DOUBLE_EQ(music->ClipLength(), 60.0);
    // The progress a death reads: playback time over the clip's length.
    EXPECT_NEAR(music->GetTime() / music->ClipLength(), 1.5 / 60.0, 1e-6);
}

TEST(AudioPlayer, WithoutPlayOnAwakeStaysSilentUntilPlay) {
    Harness h;
    AudioPlayer* p = MakePlayer(h, Constant(0.2f, 5.0), false);
    h.Frames(10);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(p->GetTime(), 0.0);
    EXPECT_EQ(LastOutput(), 0.0f);
    p->volume = 0.5f;
    p->Play();
    h.Frame();
    EXPECT_FLOAT_EQ(LastOutput(), 0.1f);
}

TEST(AudioPlayer, VolumeAndLoopFieldsReachTheMixer) {
    Harness h;
    AudioPlayer* p = MakePlayer(h, Constant(0.4f, 1.0), true, true);
    p->volume = 0.25f;
    h.RunSeconds(2.5f);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_NEAR(p->GetTime(), 0.5, 0.02);
    EXPECT_FLOAT_EQ(LastOutput(), 0.1f);
    p->volume = 0.0f;  // a field change reaches the mixer at the player's next Update
    h.Frames(2);
    EXPECT_EQ(LastOutput(), 0.0f);
}

TEST(AudioPlayer, OneShotsMixAndPlayOnAStoppedPlayer) {
    Harness h;
    AudioPlayer* p = MakePlayer(h, Constant(0.3f, 10.0), true);
    h.Frame();
    p->PlayOneShot(Constant(0.2f, 1.0), 0.5f);  // the completion sound over the music
    h.Frame();
    EXPECT_FLOAT_EQ(LastOutput(), 0.3f + 0.1f);
    // The death: stop the music, then the death clip alone.
    p->Stop();
    p->PlayOneShot(Constant(0.2f, 1.0), 1.0f);
    h.Frame();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FLOAT_EQ(LastOutput(), 0.2f);
    EXPECT_EQ(p->GetTime(), 0.0);
}

TEST(AudioPlayer, DisableStopsAndDestroyReleasesTheVoice) {
    Harness h;
    AudioPlayer* p = MakePlayer(h, Constant(0.3f, 10.0), true);
    h.Frames(5);
    p->SetEnabled(false);
    h.Frame();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(LastOutput(), 0.0f);
    p->SetEnabled(true);  // play on awake plays again on enable
    h.Frame();
    EXPECT_TRUE(p->IsPlaying());
    const SourceId source = p->source();
    h.engine().Destroy(&p->gameObject());
    h.Frame();
    EXPECT_FALSE(AudioMixer().Valid(source));
    h.Frame();
    EXPECT_EQ(LastOutput(), 0.0f);
}

TEST(AudioPlayer, InstantiatedCopiesGetTheirOwnVoice) {
    Harness h;
    AudioPlayer* original = MakePlayer(h, Constant(0.25f, 10.0), true);
    h.Frames(30);
    SceneObject* copyObject = h.engine().Instantiate(original->gameObject());
    auto* copy = copyObject->GetComponent<AudioPlayer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->source(), original->source());
    EXPECT_NEAR(copy->GetTime(), 0.0, 1e-4);  // its own playback, from the start
    EXPECT_NEAR(original->GetTime(), 0.5, 1e-4);
    h.Frame();
    EXPECT_FLOAT_EQ(LastOutput(), 0.5f);  // both sound
}

TEST(AudioPlayer, ProcessResetSilencesEverything) {
    SourceId source;
    {
        Harness h;
        AudioPlayer* p = MakePlayer(h, Constant(0.3f, 10.0), true);
        h.Frames(3);
        source = p->source();
        EXPECT_TRUE(AudioMixer().Valid(source));
    }
    EXPECT_FALSE(AudioMixer().Valid(source));
    EXPECT_EQ(AudioMixer().RenderedFrames(), 0);
    EXPECT_EQ(LastOutput(), 0.0f);
}

}  // namespace
}  // namespace cadence
