// Per-frame cost of active objects, with and without a large crowd of inactive ones.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/harness/harness.h"

namespace {

using namespace cadence;

class Spinner : public ComponentBase<Spinner> {
public:
    float angle = 0;
    void FixedUpdate() override { angle += 0.5f; }
    void Update() override {
        Vec3 p = transform().localPosition();
        p.y = angle * 0.001f;
        transform().SetLocalPosition(p);
    }
};

void BuildScene(int active, int inactive) {
    Engine& e = Engine::Current();
    for (int i = 0; i < active; ++i) {
        auto* o = e.CreateObject("active");
        o->AddComponent<Spinner>();
    }
    // Inactive objects sit under inactive parents, as level scenery switched off by the time line.
    for (int i = 0; i < inactive; i += 10) {
        auto* group = e.CreateObject("group");
        group->SetActive(false);
        for (int j = 0; j < 10 && i + j < inactive; ++j) {
            auto* o = e.CreateObject("inactive", &group->transform());
            o->AddComponent<Spinner>();
        }
    }
}

void BM_Frame(benchmark::State& state) {
    Harness h;
    BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    h.Frames(3);
    for (auto _ : state) {
        h.Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(h.engine().objects().size());
}

}  // namespace

BENCHMARK(BM_Frame)->Args({500, 0})->Args({500, 50000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
