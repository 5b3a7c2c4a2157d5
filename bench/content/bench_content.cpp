// Loading a 20,000-object level scene (each object: sprite, collider, one game component, as a
// level's blocks and hazards are), against parsing the same JSON text alone. Goal: load <= 3x parse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/harness/harness.h"

namespace cadence::bench {

enum class HazardKind { Block = 0, Spike = 1, Saw = 2 };
// Ties the names used in scene text to the values; the numbers repeat those of the enum and have
// to change with them.
CADENCE_ENUM(HazardKind, {"Block", 0}, {"Spike", 1}, {"Saw", 2});

struct Picture {
    std::string source;
};

// Stand-ins with the shape of the real components: a few plain fields and a shared asset.
class SpriteStandIn : public ComponentBase<SpriteStandIn> {
  public:
    CADENCE_TYPE(SpriteStandIn);
    std::shared_ptr<const Picture> sprite;
    Color color = Color::White();
    bool flipX = false;
    int sortingOrder = 0;
};
// Field names here must match the keys LevelText writes. The text leaves out flipX, as it does the
// collider's offset and the hazard's animationTime, so a load meets absent fields as well as
// present ones.
CADENCE_COMPONENT(SpriteStandIn, "SpriteStandIn", Component) {
    t.Field("sprite", &SpriteStandIn::sprite);
    t.Field("color", &SpriteStandIn::color);
    t.Field("flipX", &SpriteStandIn::flipX);
    t.Field("sortingOrder", &SpriteStandIn::sortingOrder);
}

class ColliderStandIn : public ComponentBase<ColliderStandIn> {
  public:
    CADENCE_TYPE(ColliderStandIn);
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool isTrigger = false;
};
CADENCE_COMPONENT(ColliderStandIn, "ColliderStandIn", Component) {
    t.Field("size", &ColliderStandIn::size);
    t.Field("offset", &ColliderStandIn::offset);
    t.Field("isTrigger", &ColliderStandIn::isTrigger);
}

class HazardStandIn : public ComponentBase<HazardStandIn> {
  public:
    CADENCE_TYPE(HazardStandIn);
    HazardKind kind = HazardKind::Block;
    float activationDistance = 10;
    float animationTime = 0.3f;
    // Written in the text as an object id. Object 1 names object 2, whose entry comes later, so
    // references point forward as well as back.
    Ref<SceneObject> next;
};
CADENCE_COMPONENT(HazardStandIn, "HazardStandIn", Component) {
    t.Field("kind", &HazardStandIn::kind);
    t.Field("activationDistance", &HazardStandIn::activationDistance);
    t.Field("animationTime", &HazardStandIn::animationTime);
    t.Field("next", &HazardStandIn::next);
}

constexpr int kObjects = 20000;

// Built on the first call and kept until the program exits, so the returned reference stays valid
// across benchmarks.
const Registry& BenchRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.Add<SpriteStandIn>();
        reg.Add<ColliderStandIn>();
        reg.Add<HazardStandIn>();
        return reg;
    }();
    return r;
}

std::string LevelText() {
    std::string s = "{\n  \"format\": 1,\n  \"objects\": [\n";
    const char* kinds[] = {"Block", "Spike", "Saw"};
    // Ids start at 1 and next forms a ring. For i = 20000: x is 10000, y is 20000 % 7 - 3 = -2,
    // the kind is Saw (20000 % 3 = 2), next is 0 + 1 = 1, and no comma follows the entry.
    for (int i = 1; i <= kObjects; ++i) {
        float x = static_cast<float>(i) * 0.5f;
        float y = static_cast<float>(i % 7) - 3.0f;
        s += "    {\"id\": " + std::to_string(i) + ", \"name\": \"Block (" + std::to_string(i) +
             ")\", \"tag\": \"Ground\", \"layer\": 9, \"transform\": {\"position\": [" + std::to_string(x) +
             ", " + std::to_string(y) + ", 0], \"rotation\": [0, 0, " + std::to_string((i % 4) * 90) +
             "]}, \"components\": [\n"
             "      {\"type\": \"SpriteStandIn\", \"fields\": {\"sprite\": \"Sprites/Block\", \"color\": "
             "[0.2, 0.6, 1, 1], "
             "\"sortingOrder\": " +
             std::to_string(i % 5) +
             "}},\n"
             "      {\"type\": \"ColliderStandIn\", \"fields\": {\"size\": [1, 0.5], \"isTrigger\": " +
             (i % 3 == 0 ? "true" : "false") +
             "}},\n"
             "      {\"type\": \"HazardStandIn\", \"fields\": {\"kind\": \"" +
             kinds[i % 3] +
             "\", \"activationDistance\": 12.5, \"next\": " + std::to_string(i % kObjects + 1) +
             "}}\n    ]}" + (i < kObjects ? ",\n" : "\n");
    }
    s += "  ]\n}\n";
    return s;
}

struct Fixture {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "cadence-bench-content";
    std::string text = LevelText();
    // The member initializers have already run, so root is set here. The temporary stream closes
    // at the end of its statement, which puts the file on disk before any load asks for it.
    Fixture() {
        std::filesystem::create_directories(root / "assets" / "Sprites");
        std::ofstream(root / "assets" / "Sprites" / "Block.json")
            << R"({"format": 1, "type": "picture", "source": "block"})";
        // The name matches the "type" in the file just written. A file without "source" gives a
        // picture with an empty one.
        Assets::Register<Picture>("picture", [](const AssetSource& s) {
            auto p = std::make_shared<Picture>();
            p->source = s.Get<std::string>("source", "");
            return p;
        });
    }
};
Fixture& TheFixture() {
    // Built on first use. The benchmarks call this before their loops, so generating the text is
    // never timed.
    static Fixture f;
    return f;
}

void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& text = TheFixture().text;
    for (auto _ : state) {
        // The document is destroyed inside the iteration, so this benchmark's time includes
        // freeing it.
        ContentJson j = ContentJson::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

// Returns the median of five parses, so a slow first run or a single hiccup doesn't move it: 90,
// 61, 60, 62 and 75 ms sort to a middle value of 62.
double ParseSeconds(const std::string& text) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        ContentJson j = ContentJson::parse(text);
        benchmark::DoNotOptimize(j);
        // The clock is read before j goes out of scope, so freeing the document isn't counted,
        // unlike in BM_ParseJsonOnly.
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

void BM_LoadScene20k(benchmark::State& state) {
    Fixture& f = TheFixture();
    Harness harness;
    Content::SetRoot(f.root);
    Content::Install(BenchRegistry());
    double parse = ParseSeconds(f.text);
    double loadTotal = 0;
    for (auto _ : state) {
        // Timed by hand as well, because the counters below need the load time as a plain number.
        auto t0 = std::chrono::steady_clock::now();
        std::vector<SceneObject*> roots = Content::LoadSceneText(f.text, "level.json");
        loadTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // The text gives no object a parent, so each of the 20,000 has to come back as a root.
        if (roots.size() != kObjects) state.SkipWithError("wrong object count");
        // Clearing the scene with the timer paused keeps one iteration's objects out of the next
        // load, and the teardown out of the figures.
        for (SceneObject* o : roots) harness.engine().DestroyImmediate(o);
        harness.Frame();
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["load_ms"] = loadTotal / static_cast<double>(state.iterations()) * 1e3;
    // Mean load over median parse: 180 ms against 60 ms gives 3, the limit of the goal.
    state.counters["load_over_parse"] = loadTotal / static_cast<double>(state.iterations()) / parse;
}
BENCHMARK(BM_LoadScene20k)->Unit(benchmark::kMillisecond);

void BM_SaveScene20k(benchmark::State& state) {
    Fixture& f = TheFixture();
    Harness harness;
    Content::SetRoot(f.root);
    Content::Install(BenchRegistry());
    // Loaded once, outside the loop; each iteration saves the same live objects, so the harness
    // has to outlast these plain pointers.
    std::vector<SceneObject*> roots = Content::LoadSceneText(f.text, "level.json");
    for (auto _ : state) {
        std::string saved = Content::SaveSceneText(roots);
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(BM_SaveScene20k)->Unit(benchmark::kMillisecond);

}  // namespace cadence::bench

BENCHMARK_MAIN();
