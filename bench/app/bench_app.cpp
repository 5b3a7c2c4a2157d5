// The game binary as a whole process: the headless first-level run against its goal (1,000× real
// time), and a cold start (no rendered music or drawn pictures kept yet) against a cached one.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kSource = CADENCE_BENCH_SOURCE;
constexpr double kLevel1Seconds = 74.87;  // the recorded solution's length of play
constexpr double kGoalFactor = 1000.0;

// Runs the game with args (no shell), output thrown away; returns the wall seconds.
double RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), CADENCE_BENCH_GAME);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start the game");
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the game run failed");
    return seconds;
}

fs::path FreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "cadence-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::vector<std::string> Level1(const fs::path& data) {
    return {"--headless", "--data-dir", data.string(), "--content-dir", (kSource / "content").string(),
            "--play", "Level1", "--taps", (kSource / "content/levels/Level1.taps").string()};
}

std::vector<std::string> Menu(const fs::path& data, const fs::path& shot) {
    return {"--headless", "--data-dir", data.string(), "--content-dir", (kSource / "content").string(),
            "--screenshot", "Menu", "--out", shot.string()};
}

// real_time_factor: seconds of play per second of run; of_goal: that against 1,000× (>= 1 meets it).
void BM_HeadlessFirstLevel(benchmark::State& state) {
    const fs::path data = FreshFolder();
    RunGame(Level1(data));  // warm the caches, as every run after a player's first
    double total = 0.0;
    for (auto _ : state) total += RunGame(Level1(data));
    const double perRun = total / static_cast<double>(state.iterations());
    state.counters["real_time_factor"] = kLevel1Seconds / perRun;
    state.counters["of_goal"] = kLevel1Seconds / perRun / kGoalFactor;
    fs::remove_all(data);
}
BENCHMARK(BM_HeadlessFirstLevel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// cold_over_cached: a start with an empty data folder against one with everything kept, to the
// first frame of the menu.
void BM_ColdVsCachedMenu(benchmark::State& state) {
    const fs::path warm = FreshFolder();
    const fs::path shot = warm / "menu.png";
    RunGame(Menu(warm, shot));
    double cold = 0.0, cached = 0.0;
    for (auto _ : state) {
        const fs::path empty = FreshFolder();
        cold += RunGame(Menu(empty, empty / "menu.png"));
        fs::remove_all(empty);
        cached += RunGame(Menu(warm, shot));
    }
    state.counters["cold_s"] = cold / static_cast<double>(state.iterations());
    state.counters["cached_s"] = cached / static_cast<double>(state.iterations());
    state.counters["cold_over_cached"] = cold / cached;
    fs::remove_all(warm);
}
BENCHMARK(BM_ColdVsCachedMenu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
