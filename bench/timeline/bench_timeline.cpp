// Cost follows the screen, not the level: a whole engine frame (physics steps, every component's
// calls, visibility of the displays) while a character runs 60 s through a generated level of N
// level objects built by the level builder with the shipped templates, the time line on.
//
//   BM_TimelineFrame/N   N level objects at the same density (0.83 a unit: spikes, blocks and
//                        orbs out of the character's reach, plus decoration in chunks), so the
//                        first 600 units look alike at every N and only the level's length grows
//   BM_AllOnFrame/N      the same level with every object switched on from the start (what the
//                        time line saves)
//
// Counters: ms_per_frame (mean over the 3,600 frames of 60 s), bytes_per_object (heap grown by
// loading the level, over N: what an object costs while it waits inactive).
// The figure to watch: BM_TimelineFrame/50000 over BM_TimelineFrame/500 (at most 1.15).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>

#include "app/game_setup.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/io/file_io.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "presentation/editable_object.h"
#include "tools/level/level_scene.h"

namespace {

using namespace cadence;
using Json = nlohmann::ordered_json;

/// Runs the character's box at the run speed, as the run mode does; the camera follows.
class Runner : public ComponentBase<Runner> {
  public:
    Ref<Transform> camera;
    void FixedUpdate() override {
        auto* rb = GetComponent<PhysicsBody>();
        rb->MovePosition(rb->position() + Vec2{10, 0} * Time::deltaTime());
        if (camera) camera->SetPosition({rb->position().x + 3.5f, 3.5f, -10});
    }
};

level::LevelSource Generated(int objects) {
    level::LevelSource src;
    src.name = "Generated";
    src.music = "music/first-level";
    const float spacing = 1.2f;  // 0.83 objects a unit
    for (int i = 0; i < objects; ++i) {
        level::Piece p;
        const float x = 20 + spacing * static_cast<float>(i);
        switch (i % 4) {
            case 0:
                p.kind = level::PieceKind::Spike;
                p.x = x;
                p.y = 9;
                break;
            case 1:
                p.kind = level::PieceKind::Block;
                p.x = x;
                p.y = 11;
                p.width = 1.2f;
                break;
            case 2:
                p.kind = level::PieceKind::JumpOrb;
                p.x = x;
                p.y = 8;
                break;
            default:
                p.kind = level::PieceKind::Spike;
                p.x = x;
                p.y = 12;
                p.flip = true;
                break;
        }
        src.pieces.push_back(p);
    }
    level::Piece end;
    end.kind = level::PieceKind::End;
    end.x = 40 + spacing * static_cast<float>(objects);
    src.pieces.push_back(end);
    for (float x = 10; x < end.x; x += 24) {
        level::Decoration d;
        d.kind =
            (static_cast<int>(x) / 24) % 2 ? level::DecorationKind::Light : level::DecorationKind::Spinner;
        d.x = x;
        d.y = 8;
        d.size = 2;
        src.decoration.push_back(d);
    }
    return src;
}

level::LevelKit Kit() {
    const std::string shipped = ReadFile(std::string(CADENCE_SOURCE_DIR) + "/content/levels/kit.json");
    Json kit = Json::parse(shipped);
    Json objects = Json::array();
    objects.push_back(Json::parse(R"({"id": 1, "name": "Player", "tag": "Player", "layer": 1,
        "transform": {"position": [0, 0.5, 0]},
        "components": [{"type": "PhysicsBody", "fields": {"bodyType": "Kinematic"}},
                       {"type": "BoxCollider", "fields": {"size": [1, 1]}}]})"));
    objects.push_back(Json::parse(R"({"id": 2, "name": "Camera", "transform": {"position": [3.5, 3.5, -10]},
        "components": [{"type": "Camera", "fields": {"orthographicSize": 6}}]})"));
    kit["objects"] = objects;
    return level::LevelKit{kit};
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void SetUp() {
    Log::SetEcho(false);
    Screen::SetSize(1280, 720);
    app::AppOptions options;
    std::string error;
    if (!app::SetUpGame(options, error)) throw std::runtime_error(error);
}

void RunLevel(benchmark::State& state, bool allOn) {
    const int n = static_cast<int>(state.range(0));
    const std::string scene = level::BuildLevelSceneText(Generated(n), Kit());
    for (auto _ : state) {
        state.PauseTiming();
        ResetProcess();
        SetUp();
        Engine::Current().Frame(1.0f / 60.0f);  // templates are built outside the measurement
        const size_t before = HeapInUse();
        Content::LoadSceneText(scene, "generated.json");
        const size_t after = HeapInUse();
        SceneObject* player = Engine::Current().FindWithTag("Player");
        player->AddComponent<Runner>()->camera = &Engine::Current().Find("Camera")->transform();
        if (allOn) {
            for (const auto& o : Engine::Current().objects())
                if (o->GetComponent<EditableObject>()) o->SetActive(true);
            if (SceneObject* t = Engine::Current().Find("TimeLine")) t->SetActive(false);
        }
        Engine::Current().Frame(1.0f / 60.0f);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        constexpr int kFrames = 60 * 60;
        for (int f = 0; f < kFrames; ++f) Engine::Current().Frame(1.0f / 60.0f);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["ms_per_frame"] = seconds * 1000.0 / kFrames;
        state.counters["bytes_per_object"] = static_cast<double>(after - before) / n;
        state.counters["end_x"] = player->transform().position().x;
    }
}

void BM_TimelineFrame(benchmark::State& state) {
    RunLevel(state, false);
}
void BM_AllOnFrame(benchmark::State& state) {
    RunLevel(state, true);
}

BENCHMARK(BM_TimelineFrame)->Arg(500)->Arg(5000)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllOnFrame)->Arg(500)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
