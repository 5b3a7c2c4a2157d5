/*
 * Points copied handles at copied objects, and holds the seeded random generator, the log and the
 * screen size. The static Random, Log and Screen calls work on state shared by the whole process.
 * Each of those three stores registers a reset function with RegisterProcessReset while statics
 * are initialised, through a constant whose only job is to run that call. The remap in use is
 * instead a pointer kept per thread, set by whoever copies a tree.
 */
#include <cstdio>
#include <mutex>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"

namespace cadence {

// ---- RefRemap -----------------------------------------------------------------------------

namespace {
// Per thread, so handles copied on another thread are not recorded in this thread's remap.
thread_local RefRemap* activeRemap = nullptr;
}

RefRemap* RefRemap::Active() { return activeRemap; }
void RefRemap::SetActive(RefRemap* remap) { activeRemap = remap; }

// Recorded handles must still exist here, since entries hold their raw addresses. A handle to
// something outside the copied tree has no pair and keeps its target.
void RefRemap::Apply() {
    std::unordered_map<const EngineObject*, EngineObject*> map(pairs_.begin(), pairs_.end());
    for (const Entry& e : entries_) {
        // An expired handle's address may since have been reused by another object, so it must not
        // be looked up.
        if (e.ref->Expired()) continue;
        auto it = map.find(e.ref->base_);
        if (it != map.end()) e.retarget(e.ref, it->second);
    }
    entries_.clear();
}

// ---- Random (PCG32) -----------------------------------------------------------------------

void RandomStream::Seed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to run through its full period. Seed 1 gives
    // inc_ 3; the first step leaves state_ at 3, adding the seed makes it 4, and the second step
    // mixes that.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t RandomStream::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the old state's top five bits. The mask keeps the left shift at 0 when rot
    // is 0, where a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

// As floats, the largest draws and the divisor both round to 2^32, so the result can be exactly 1.
float RandomStream::value() { return static_cast<float>(NextU32()) / 4294967295.0f; }

float RandomStream::Range(float a, float b) { return a + (b - a) * value(); }

int RandomStream::Range(int a, int b) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (b <= a) return a;
    auto span = static_cast<uint32_t>(b - a);
    // Range(3, 7) has span 4; a draw of 10 leaves 2 and returns 5.
    return a + static_cast<int>(NextU32() % span);
}

namespace {
RandomStream& GlobalRandom() {
    static RandomStream stream;
    return stream;
}
// Same seed as RandomStream's default, so a reset repeats the sequence of a fresh process.
void ResetRandom() { GlobalRandom().Seed(0x853c49e6748fea9bULL); }
const bool kRandomReset = (RegisterProcessReset(&ResetRandom), true);
}  // namespace

void Random::InitState(uint64_t seed) { GlobalRandom().Seed(seed); }
float Random::Range(float a, float b) { return GlobalRandom().Range(a, b); }
int Random::Range(int a, int b) { return GlobalRandom().Range(a, b); }
float Random::value() { return GlobalRandom().value(); }
uint32_t Random::NextU32() { return GlobalRandom().NextU32(); }

// ---- Log ----------------------------------------------------------------------------------

namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    LogLevel level = LogLevel::Warning;
};
LogState& TheLog() {
    static LogState s;
    return s;
}
void ResetLog() { TheLog().lines.clear(); }
const bool kLogReset = (RegisterProcessReset(&ResetLog), true);

// Stores the line before deciding whether to print it, so Lines() and Contains() also see lines
// that were never echoed. The prefix goes to stderr only.
void Write(LogLevel level, const char* prefix, std::string_view line) {
    LogState& log = TheLog();
    log.lines.emplace_back(line);
    // Errors always reach stderr; the rest only when echoing at their level.
    if (level != LogLevel::Error && (!log.echo || level < log.level)) return;
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}
}  // namespace

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, "", line); }
void Log::Info(std::string_view line) { Write(LogLevel::Info, "", line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, "warning: ", line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, "error: ", line); }
void Log::SetLevel(LogLevel level) { TheLog().level = level; }
LogLevel Log::level() { return TheLog().level; }
// This is the live list: the next logged line may move its elements, so don't keep references into
// it.
const std::vector<std::string>& Log::Lines() { return TheLog().lines; }
// Matches a whole line without its prefix: Log::Error("x") is found as "x", not as "error: x".
bool Log::Contains(std::string_view line) {
    for (auto& l : TheLog().lines) {
        if (l == line) return true;
    }
    return false;
}
void Log::Clear() { TheLog().lines.clear(); }
void Log::SetEcho(bool echo) { TheLog().echo = echo; }

}  // namespace cadence

#include "platform/core/screen.h"

namespace cadence {
namespace {
int screenW = 1280, screenH = 720;
void ResetScreen() { screenW = 1280, screenH = 720; }
const bool kScreenReset = (RegisterProcessReset(&ResetScreen), true);
}  // namespace
int Screen::width() { return screenW; }
int Screen::height() { return screenH; }
// Clamps each side to at least 1, so SetSize(0, 720) gives 1 by 720.
void Screen::SetSize(int w, int h) {
    screenW = w > 0 ? w : 1;
    screenH = h > 0 ? h : 1;
}
}  // namespace cadence
