// The cost of a beat pulse does not grow with the objects drawn with the pulsed materials: the
// beat trigger writes one colour per slot and frame to the shared material, whatever uses it.
//
//   BM_PulseFrame/N        one frame of pulse work (the beat trigger's update; a new pulse when
//                          the last one ended) with N sprites sharing the three pulsed materials
//   BM_EngineFrame/N/pulse a whole engine frame (every component's calls, physics step, no
//                          drawing) with the pulse running (1) or the trigger idle (0), for scale
//
// The figure to watch: BM_PulseFrame/10000 over BM_PulseFrame/100 (at most 1.05).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_display.h"
#include "platform/render/texture.h"
#include "presentation/beat_trigger.h"

namespace {

using namespace cadence;

struct PulseScene {
    Harness h;
    std::vector<std::shared_ptr<Material>> materials;
    BeatTrigger* beat = nullptr;

    std::vector<std::shared_ptr<MusicColorData>> slots;

    explicit PulseScene(int objects) {
        auto tile = Texture::Solid(8, 8, Color{0.8f, 0.8f, 0.8f, 1}, "tile");
        auto sprite = Sprite::Create(tile, 8);
        for (int i = 0; i < 3; ++i) {
            materials.push_back(Material::Create(MaterialKind::TintedSprite));
            auto slot = std::make_shared<MusicColorData>();
            slot->material = materials.back();
            slot->baseColor = Color{0.3f, 0.4f, 0.9f, 1};
            slots.push_back(slot);
        }
        for (int i = 0; i < objects; ++i) {
            SceneObject* o = h.engine().CreateObject("Block");
            o->transform().SetPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
            auto* d = o->AddComponent<SpriteDisplay>();
            d->sprite = sprite;
            d->material = materials[static_cast<size_t>(i) % materials.size()];
        }
        NewTrigger();
        h.Frame();  // starts everything; the clock's frame time is now 1/60 s
    }

    /// A fresh beat trigger with positions far away (the bench enters them by hand).
    void NewTrigger() {
        SceneObject* zone = h.engine().CreateObject("Beats");
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->movable = true;
        beat = zone->AddComponent<BeatTrigger>();
        beat->boxCollider2D = box;
        for (int i = 0; i < 10000; ++i) beat->triggerDatas.emplace_back(Vec2{-1e5f, 0}, Vec2{1, 1});
        Beat b;
        b.beatDatas = {BeatData{"strong", Color{1, 1, 1, 1}, 0.05f, 0.3f}};
        b.musicColorDatas = slots;
        beat->beatTriggerData.beatContainer.beats = {b};
        LerpColorData palette;
        palette.colors = {Color{0.3f, 0.4f, 0.9f, 1}};
        palette.musicColorDatas = slots;
        beat->beatTriggerData.lerpColorDatas = {palette};
        beat->InitTrigger();
    }

    /// Enters the next position when the last pulse is over (a new trigger when all are used).
    void NextPulse(benchmark::State& state) {
        if (beat->pulsing()) return;
        if (beat->indexOfPositionNow() + 1 >= static_cast<int>(beat->triggerDatas.size())) {
            state.PauseTiming();
            h.engine().DestroyImmediate(&beat->gameObject());
            NewTrigger();
            state.ResumeTiming();
        }
        beat->Triggered();
    }
};

void BM_PulseFrame(benchmark::State& state) {
    PulseScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.NextPulse(state);
        scene.beat->Update();
        benchmark::DoNotOptimize(scene.materials[0]->color());
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PulseFrame)->Arg(100)->Arg(10000);

void BM_EngineFrame(benchmark::State& state) {
    PulseScene scene(static_cast<int>(state.range(0)));
    const bool pulse = state.range(1) != 0;
    for (auto _ : state) {
        if (pulse) scene.NextPulse(state);
        scene.h.Frame();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EngineFrame)->Args({100, 0})->Args({100, 1})->Args({10000, 0})->Args({10000, 1});

}  // namespace

BENCHMARK_MAIN();
