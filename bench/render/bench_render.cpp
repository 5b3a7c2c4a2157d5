// Per-frame cost of the renderer: building the sorted, batched draw lists of N sprites without SDL,
// the same plus SDL's software renderer, the renderer system's frame work headless, and frames per
// second in a real window (skipped without a display; run under Xvfb with SDL_RENDER_DRIVER=opengl).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/render/camera.h"
#include "platform/render/line_display.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_display.h"
#include "platform/render/trail.h"
#include "platform/render/window.h"

namespace {

using namespace cadence;

constexpr int kW = 1280, kH = 720;

// A 64 x 64 tile with a border, like the game's blocks.
std::shared_ptr<Texture> Tile(Color body, Color border) {
    Bitmap b(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool edge = x < 4 || y < 4 || x >= 60 || y >= 60;
            Color32 c = Color32::From(edge ? border : body);
            uint8_t* p = &b.pixels[(y * 64 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return Texture::FromBitmap(b, "tile");
}

Camera* MakeCamera() {
    SceneObject* o = Engine::Current().CreateObject("Main Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 5;
    return cam;
}

// n sprites spread over the view under a few parents (level chunks), a few textures and shared
// materials, two sorting layers and a spread of orders.
void Sprites(int n) {
    SortingLayers::Set({"Background", "Default", "Foreground"});
    Engine& e = Engine::Current();
    std::vector<std::shared_ptr<Sprite>> sprites;
    const Color colours[] = {{0.2f, 0.5f, 0.9f, 1}, {0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.9f, 0.4f, 1}};
    for (Color c : colours) sprites.push_back(Sprite::Create(Tile(c, Color::White()), 64));
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 4; ++i) mats.push_back(Material::Create(MaterialKind::TintedSprite));
    std::vector<Transform*> chunks;
    for (int i = 0; i < 10; ++i) chunks.push_back(&e.CreateObject("chunk")->transform());
    for (int i = 0; i < n; ++i) {
        SceneObject* o = e.CreateObject("block", chunks[static_cast<size_t>(i % 10)]);
        o->transform().SetLocalPosition(
            {-8.5f + static_cast<float>(i % 35) * 0.5f, -4.5f + static_cast<float>((i / 35) % 19) * 0.5f, 0});
        o->transform().SetLocalScale({0.5f, 0.5f, 1});
        auto* d = o->AddComponent<SpriteDisplay>();
        d->sprite = sprites[static_cast<size_t>(i % 3)];
        d->material = mats[static_cast<size_t>(i % 4)];
        d->sortingLayer = i % 5 == 0 ? "Background" : "Default";
        d->sortingOrder = i % 7;
    }
}

void BM_BuildDrawList(benchmark::State& state) {
    Harness h;
    Camera* cam = MakeCamera();
    Sprites(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        Renderer::Get().BuildDrawList(*cam, kW, kH, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["batches"] = static_cast<double>(list.batches().size());
    state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_BuildDrawList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Build and submit to SDL's software renderer (queueing and rasterising included).
void BM_BuildAndSubmitSoftware(benchmark::State& state) {
    Harness h;
    Camera* cam = MakeCamera();
    Sprites(static_cast<int>(state.range(0)));
    OffscreenTarget target(kW, kH);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    DrawList list;
    for (auto _ : state) {
        Renderer::Get().BuildDrawList(*cam, kW, kH, list);
        list.Submit(target.sdlRenderer());
        SDL_RenderFlush(target.sdlRenderer());
    }
}
BENCHMARK(BM_BuildAndSubmitSoftware)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The renderer's share of a headless frame: visibility of every enabled display, no drawing.
void BM_HeadlessFrameVisibility(benchmark::State& state) {
    Harness h;
    MakeCamera();
    Sprites(static_cast<int>(state.range(0)));
    Screen::SetSize(kW, kH);
    for (auto _ : state) Renderer::Get().OnDraw();
}
BENCHMARK(BM_HeadlessFrameVisibility)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A busy level screen: the two-texture backdrop in mid cross-fade, scrolling; `blocks` blocks and
// spikes of half a unit (250 cover a third of the view, 700 all of it), the character with its
// trail, two particle effects at 300 a second, a guide line, and an interface overlay.
void BusyScene(int blocks) {
    SortingLayers::Set({"Background", "Scenery", "Default", "Character", "Effects", "Foreground"});
    Engine& e = Engine::Current();
    auto bgMat = Material::Create(MaterialKind::Background, "backdrop");
    bgMat->SetTexture("_FirstTex", Tile({0.1f, 0.1f, 0.3f, 1}, {0.2f, 0.2f, 0.5f, 1}));
    bgMat->SetTexture("_SecondTex", Tile({0.3f, 0.1f, 0.3f, 1}, {0.5f, 0.2f, 0.4f, 1}));
    bgMat->SetFloat("_Blend", 0.5f);
    bgMat->SetTextureScale("_FirstTex", {4, 2});
    bgMat->SetTextureScale("_SecondTex", {4, 2});
    SceneObject* bg = e.CreateObject("backdrop");
    auto* bgd = bg->AddComponent<SpriteDisplay>();
    bgd->size = {18, 10};
    bgd->material = bgMat;
    bgd->sortingLayer = "Background";

    auto blockMat = Material::Create(MaterialKind::TintedSprite, "blocks");
    auto block = Sprite::Create(Tile({0.2f, 0.4f, 0.9f, 1}, {0.6f, 0.9f, 1, 1}), 64);
    auto spike = Sprite::Create(Tile({0.1f, 0.1f, 0.1f, 1}, {1, 0.3f, 0.3f, 1}), 64);
    for (int i = 0; i < blocks; ++i) {
        SceneObject* o = e.CreateObject(i % 3 ? "block" : "spike");
        // Every other cell of a 36 x 20 grid first, then the gaps: blocks spread over the view.
        const int cell = (i * 2) % 720 + ((i * 2) / 720) % 2;
        o->transform().SetPosition(
            {-9 + static_cast<float>(cell % 36) * 0.5f, -4.5f + static_cast<float>(cell / 36) * 0.5f, 0});
        o->transform().SetLocalScale({0.5f, 0.5f, 1});
        auto* d = o->AddComponent<SpriteDisplay>();
        d->sprite = i % 3 ? block : spike;
        d->material = blockMat;
        d->sortingLayer = "Scenery";
    }
    SceneObject* player = e.CreateObject("character");
    auto* pd = player->AddComponent<SpriteDisplay>();
    pd->sprite = Sprite::Create(Tile({1, 0.8f, 0.2f, 1}, {0.2f, 0.1f, 0, 1}), 64);
    pd->sortingLayer = "Character";
    auto* trail = player->AddComponent<Trail>();
    trail->time = 0.4f;
    trail->width = 0.8f;
    trail->color = {1, 0.8f, 0.2f, 0.8f};
    trail->sortingLayer = "Effects";
    for (int k = 0; k < 2; ++k) {
        SceneObject* fx = e.CreateObject("particles");
        fx->transform().SetPosition({k ? 3.0f : -3.0f, 0, 0});
        auto* pe = fx->AddComponent<ParticleEmitter>();
        pe->rateOverTime = 300;
        pe->startLifetime = {0.5f, 1};
        pe->startSpeed = {1, 4};
        pe->startSize = {0.05f, 0.2f};
        pe->colorOverLifetime = Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
        pe->material = Material::Create(MaterialKind::Particles, "fx");
        pe->sortingLayer = "Effects";
    }
    auto* line = e.CreateObject("guide")->AddComponent<LineDisplay>();
    line->SetPositions({{-9, -4, 0}, {-3, -1, 0}, {3, -3, 0}, {9, 2, 0}});
    line->width = 0.05f;
    line->sortingLayer = "Foreground";
    // An interface overlay: a bar and twenty buttons, batched as the interface layer draws them.
    Renderer::Get().AddOverlay([](const OverlayTarget& t) {
        static DrawList list;
        list.Clear();
        auto rect = [](float x, float y, float w, float h, Color32 c) {
            const Vertex v[4] = {
                {x, y, c, 0, 0}, {x + w, y, c, 1, 0}, {x + w, y + h, c, 1, 1}, {x, y + h, c, 0, 1}};
            list.AddQuad(v);
        };
        list.SetState(nullptr, BlendMode::Alpha);
        rect(0, 0, static_cast<float>(t.width), static_cast<float>(t.height) / 12, {0, 0, 0, 128});
        for (int i = 0; i < 20; ++i)
            rect(10.0f + static_cast<float>(i) * 60, static_cast<float>(t.height) - 60, 50, 50,
                 {255, 255, 255, 200});
        list.Submit(t.renderer);
    });
}

// Moves the character, its trail and the backdrop as a level does each frame.
void Animate(int frame) {
    if (SceneObject* p = Engine::Current().Find("character")) {
        p->transform().SetPosition(
            {-6 + static_cast<float>(frame % 240) * 0.05f, static_cast<float>((frame % 60) - 30) * 0.05f, 0});
    }
    if (SceneObject* bg = Engine::Current().Find("backdrop")) {
        auto* d = bg->GetComponent<SpriteDisplay>();
        d->material->SetTextureOffset("_FirstTex", {static_cast<float>(frame) * 0.01f, 0});
    }
}

// Frames per second in a window: the whole engine frame, drawing, and presenting.
void WindowFrames(benchmark::State& state, void (*build)(int), int arg) {
    // Video stays up for the whole run: connecting to the display again for every repetition
    // sometimes fails under Xvfb.
    static const std::string videoError = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy")
            return "no display (SDL picked the " + driver + " driver)";
        return std::string();
    }();
    if (!videoError.empty()) {
        state.SkipWithError(videoError.c_str());
        return;
    }
    {
        Harness h;
        std::string error;
        WindowOptions opts;
        opts.vsync = false;
        opts.width = kW;
        opts.height = kH;
        auto window = Window::Open(opts, error);
        if (!window) {
            state.SkipWithError(error.c_str());
        } else {
            MakeCamera();
            build(arg);
            Renderer::Get().SetOutput(window.get());
            int frame = 0;
            for (auto _ : state) {
                Animate(frame++);
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) window->HandleEvent(ev);
                h.Frame(1.0f / 60);
                window->Present();
            }
            state.counters["fps"] =
                benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            state.SetLabel(window->rendererName() + " " + std::to_string(window->width()) + "x" +
                           std::to_string(window->height()));
            state.counters["batches"] = Renderer::Get().stats().batches;
            state.counters["drawn"] = Renderer::Get().stats().drawn;
        }
        window.reset();
    }
}

void BM_WindowSprites(benchmark::State& state) {
    WindowFrames(
        state, [](int n) { Sprites(n); }, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WindowSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The floor: clearing and presenting an empty view.
void BM_WindowEmpty(benchmark::State& state) {
    WindowFrames(
        state, [](int) {}, 0);
}
BENCHMARK(BM_WindowEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WindowBusyScene(benchmark::State& state) {
    WindowFrames(state, BusyScene, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WindowBusyScene)->Arg(250)->Arg(700)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
