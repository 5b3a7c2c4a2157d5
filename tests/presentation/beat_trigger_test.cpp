// The beat engine: pulse shape, palette and texture cross-fades, and how they meet.
#include "presentation/beat_trigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "tests/presentation/trigger_fixture.h"

namespace cadence {
namespace {

using testing::MakeRunner;
using testing::MakeZone;

constexpr float kFrame = 0.05f;  // every test frame: clean fractions of the rise and fall times
const Color kRest{0.2f, 0.2f, 0.2f, 1};
const Color kPeak{1, 1, 1, 1};
const Color kSoftPeak{0.6f, 0.6f, 0.6f, 1};
const Color kBlue{0, 0, 1, 1};

void ExpectColor(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

/// One material with one slot, one beat of two pulse shapes (rise 0.1 s, fall 0.2 s), a palette
/// of rest grey and blue, a background whose blend moves between 0 and 1 over two textures.
struct BeatRig {
    Harness h;
    std::shared_ptr<Material> material = Material::Create(MaterialKind::TintedSprite, "block");
    std::shared_ptr<Material> background = Material::Create(MaterialKind::Background, "background");
    std::shared_ptr<MusicColorData> slot = std::make_shared<MusicColorData>();
    std::shared_ptr<Texture> first = Texture::Solid(2, 2, Color{1, 0, 0, 1}, "first");
    std::shared_ptr<Texture> second = Texture::Solid(2, 2, Color{0, 1, 0, 1}, "second");
    BoxCollider* zone = nullptr;
    BeatTrigger* beat = nullptr;

    explicit BeatRig(int positions = 3, float lerpColorTime = 0.2f) {
        slot->name = "blocks";
        slot->material = material;
        slot->propertyName = "_Color";
        slot->baseColor = Color{0.5f, 0.5f, 0.5f, 1};  // the palette overrides it at start
        zone = MakeZone("Beats", {100, 0}, {1, 1});
        beat = zone->gameObject().AddComponent<BeatTrigger>();
        beat->boxCollider2D = zone;
        for (int i = 0; i < positions; ++i)
            beat->triggerDatas.emplace_back(Vec2{10.0f + 5.0f * i, 1}, Vec2{0.5f + i, 3}, i % 2);
        Beat b;
        b.name = "kick";
        b.beatDatas = {BeatData{"strong", kPeak, 0.1f, 0.2f}, BeatData{"soft", kSoftPeak, 0.1f, 0.2f}};
        b.musicColorDatas = {slot};
        beat->beatTriggerData.beatContainer.beats = {b};
        LerpColorData palette;
        palette.name = "blocks";
        palette.colors = {kRest, kBlue};
        palette.musicColorDatas = {slot};
        beat->beatTriggerData.lerpColorDatas = {palette};
        TextureTransitionData tex;
        tex.material = background;
        tex.propertyName = "_Blend";
        tex.textureTransitions = {TextureTransition{"_SecondTex", first},
                                  TextureTransition{"_SecondTex", second}};
        tex.lerps = {0, 1};
        beat->beatTriggerData.textureTransitionDatas = {tex};
        beat->beatTriggerData.lerpColorTime = lerpColorTime;
        h.Frame(kFrame);  // starts
    }
    Color color() const { return material->GetColor("_Color"); }
    float blend() const { return background->GetFloat("_Blend", -1); }
    void Frames(int n) { h.Frames(n, kFrame); }
};

TEST(BeatTriggerTest, StartPlacesTheZoneAndPutsTheAuthoredLookInPlace) {
    BeatRig rig;
    Vec3 p = rig.zone->transform().position();
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(rig.zone->size.x, 0.5f);
    ExpectColor(rig.color(), kRest, "palette 0 at start");
    ExpectColor(rig.slot->baseColor, kRest, "resting colour from the palette");
    EXPECT_FLOAT_EQ(rig.blend(), 0);
    EXPECT_EQ(rig.background->GetTexture("_SecondTex"), rig.first);
    EXPECT_FALSE(rig.beat->enabled()) << "an idle trigger has no frame work";
}

// Rise 0.1 s and fall 0.2 s in frames of 0.05 s: two frames up, four down, one to declare it over.
TEST(BeatTriggerTest, PulseRisesToThePeakFallsInAStraightLineAndEndsOneFrameLater) {
    BeatRig rig;
    rig.beat->Triggered();
    EXPECT_TRUE(rig.beat->enabled());
    const float expected[] = {0.6f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (int i = 0; i < 6; ++i) {
        rig.Frames(1);
        ExpectColor(rig.color(), Color{expected[i], expected[i], expected[i], 1},
                    "frame " + std::to_string(i + 1));
        EXPECT_TRUE(rig.beat->pulsing()) << "frame " << i + 1;
    }
    rig.Frames(1);
    EXPECT_FALSE(rig.beat->pulsing());
    EXPECT_FALSE(rig.beat->enabled());
    EXPECT_TRUE(rig.zone->gameObject().activeSelf()) << "positions left: the trigger stays";
}

TEST(BeatTriggerTest, EntryMovesTheZoneOnAndEachPositionChoosesItsPulseShape) {
    BeatRig rig;
    rig.beat->Triggered();  // position 0: strong
    EXPECT_EQ(rig.beat->pulseDataIndex(), 0);
    EXPECT_EQ(rig.beat->indexOfPositionNow(), 1);
    EXPECT_FLOAT_EQ(rig.zone->transform().position().x, 15);
    EXPECT_FLOAT_EQ(rig.zone->size.x, 1.5f);
    rig.Frames(3);  // half-way down the strong pulse
    // A second entry while a pulse runs restarts it from rest with the new position's shape.
    rig.beat->Triggered();
    EXPECT_EQ(rig.beat->pulseDataIndex(), 1);
    ExpectColor(rig.color(), kRest, "restart from rest");
    rig.Frames(2);
    ExpectColor(rig.color(), kSoftPeak, "soft peak");
}

TEST(BeatTriggerTest, OnePositionPulsesCollapsesTheZoneAndRetiresWhenThePulseIsDeclaredOver) {
    BeatRig rig(1);
    rig.beat->Triggered();
    Vec3 p = rig.zone->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(rig.zone->size.x, 0);
    EXPECT_FLOAT_EQ(rig.zone->size.y, 0);
    rig.Frames(6);
    EXPECT_TRUE(rig.zone->gameObject().activeSelf());
    rig.Frames(1);
    EXPECT_FALSE(rig.zone->gameObject().activeSelf());
    // Spent: no further work even when asked.
    rig.beat->SetColorLerpIndex(1);
    rig.Frames(10);
    ExpectColor(rig.color(), kRest, "spent trigger ignores palette requests");
}

TEST(BeatTriggerTest, NoPositionsDeactivatesAtStart) {
    BeatRig rig(0);
    EXPECT_FALSE(rig.zone->gameObject().activeSelf());
}

TEST(BeatTriggerTest, PaletteCrossFadeDuringAPulseAbandonsItFromTheRestingColours) {
    BeatRig rig(3, 0.2f);
    rig.beat->Triggered();
    rig.Frames(2);
    ExpectColor(rig.color(), kPeak, "at the peak");
    rig.beat->SetColorLerpIndex(1);
    ExpectColor(rig.color(), kRest, "back to rest at once");
    EXPECT_FALSE(rig.beat->pulsing());
    rig.Frames(2);  // half-way: t = 0.5 from rest grey to blue
    ExpectColor(rig.color(), Color{0.1f, 0.1f, 0.6f, 1}, "half-way");
    // An entry while the palette cross-fade runs: no pulse, but the zone moves on.
    rig.beat->Triggered();
    EXPECT_FALSE(rig.beat->pulsing());
    EXPECT_EQ(rig.beat->indexOfPositionNow(), 2);
    EXPECT_EQ(rig.beat->pulsesStarted(), 1);
    rig.Frames(2);
    ExpectColor(rig.color(), kBlue, "palette 1 reached");
    ExpectColor(rig.slot->baseColor, kBlue, "new resting colour");
    EXPECT_FALSE(rig.beat->enabled());
    // The next pulse returns to the new resting colour.
    rig.beat->Triggered();
    rig.Frames(7);
    ExpectColor(rig.color(), kBlue, "pulse ends on the new palette");
}

// The choice for a pulse and a texture cross-fade side by side: each runs to its own end, and
// the frame work stops only when neither runs.
TEST(BeatTriggerTest, PulseAndTextureCrossFadeEachRunToTheirEnd) {
    {
        BeatRig rig(3, 0.1f);  // the blend is done in 2 frames, the pulse in 7
        rig.beat->Triggered();
        rig.beat->SetTextureData(1, 1);
        EXPECT_EQ(rig.background->GetTexture("_SecondTex"), rig.second);
        rig.Frames(1);
        EXPECT_FLOAT_EQ(rig.blend(), 0.5f);
        ExpectColor(rig.color(), Color{0.6f, 0.6f, 0.6f, 1}, "pulse runs alongside");
        rig.Frames(1);
        EXPECT_FLOAT_EQ(rig.blend(), 1.0f);
        EXPECT_FALSE(rig.beat->textureTransitioning());
        EXPECT_TRUE(rig.beat->enabled()) << "the unfinished pulse keeps the update on";
        // The frame that ends a cross-fade does nothing more: the pulse loses that frame.
        rig.Frames(5);
        ExpectColor(rig.color(), kRest, "the pulse reached its end");
        EXPECT_TRUE(rig.beat->pulsing());
        rig.Frames(1);
        EXPECT_FALSE(rig.beat->enabled());
    }
    {
        BeatRig rig(3, 1.0f);  // the pulse ends first, the blend goes on
        rig.beat->Triggered();
        rig.beat->SetTextureData(1, 1);
        rig.Frames(7);
        EXPECT_FALSE(rig.beat->pulsing());
        EXPECT_TRUE(rig.beat->enabled()) << "the unfinished blend keeps the update on";
        rig.Frames(13);
        EXPECT_FLOAT_EQ(rig.blend(), 1.0f);
        EXPECT_FALSE(rig.beat->enabled());
    }
}

TEST(BeatTriggerTest, TextureAlreadyInPlaceIsNotAppliedAgainAndAReachedBlendIsNotWritten) {
    BeatRig rig(3, 0.1f);
    auto marker = Texture::Solid(1, 1, Color{1, 1, 1, 1}, "marker");
    rig.background->SetTexture("_SecondTex", marker);
    rig.background->SetFloat("_Blend", 0.25f);  // not the blend value the data last reached (0)
    rig.beat->SetTextureData(0, 0);             // texture 0 is in place, target 0 is reached
    rig.Frames(3);
    EXPECT_EQ(rig.background->GetTexture("_SecondTex"), marker);
    EXPECT_FLOAT_EQ(rig.blend(), 0.25f);
    EXPECT_FALSE(rig.beat->enabled());
}

TEST(BeatTriggerTest, SlotsWithoutAnimateHoldThePulseOpenAndStillFollowPalettes) {
    BeatRig rig(3, 0.1f);
    rig.slot->animate = false;
    rig.beat->Triggered();
    rig.Frames(6);
    ExpectColor(rig.color(), kRest, "no visible pulse");
    EXPECT_TRUE(rig.beat->pulsing()) << "timers run for timeUp + timeDown";
    rig.Frames(1);
    EXPECT_FALSE(rig.beat->pulsing());

    rig.beat->SetColorLerpIndex(1);
    rig.Frames(2);
    ExpectColor(rig.color(), kBlue, "follows the palette");
    rig.material->SetColor("_Color", kPeak);  // something else wrote the material
    rig.beat->Triggered();
    ExpectColor(rig.color(), kBlue, "reset to its resting colour at the pulse start");
}

// Each attempt loads the level anew; the shared slot keeps what the last attempt left, and the
// start puts the authored palette back.
TEST(BeatTriggerTest, NewAttemptRestoresTheAuthoredPaletteInTheSharedSlot) {
    auto slot = std::make_shared<MusicColorData>();
    {
        BeatRig rig;
        rig.beat->SetColorLerpIndex(1);
        rig.Frames(5);
        ExpectColor(rig.slot->baseColor, kBlue, "changed by the first attempt");
        slot = rig.slot;
    }
    BeatRig again;
    again.slot = slot;
    again.beat->beatTriggerData.lerpColorDatas[0].musicColorDatas = {slot};
    again.beat->beatTriggerData.beatContainer.beats[0].musicColorDatas = {slot};
    again.beat->InitTrigger();
    ExpectColor(slot->baseColor, kRest, "authored palette again");
}

// Through the physics: the character running at 10 units/s enters each position once, in order.
TEST(BeatTriggerTest, TheCharacterPulsesEveryPositionOnceInOrder) {
    BeatRig rig(3);
    MakeRunner({0, 1}, {10, 0}, /*secondCollider=*/true);
    std::vector<int> seen;
    for (int i = 0; i < 80; ++i) {  // 4 s: 40 units, past the three positions at 10, 15, 20
        int before = rig.beat->pulsesStarted();
        rig.Frames(1);
        if (rig.beat->pulsesStarted() != before) seen.push_back(rig.beat->indexOfPositionNow());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(rig.zone->gameObject().activeSelf());
}

}  // namespace
}  // namespace cadence
