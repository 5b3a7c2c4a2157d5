#include "app/headless.h"

#include <cstdio>
#include <sys/stat.h>

#include "app/game_setup.h"
#include "app/level_run.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/io/file_io.h"
#include "platform/render/screenshot.h"
#if CADENCE_APP_WITH_AUDIO
#include "platform/audio/mixer.h"
#endif

namespace cadence::app {

namespace {

constexpr int kShotWidth = 1280, kShotHeight = 720;

int Error(const std::string& message) {
    std::fprintf(stderr, "cadence: %s\n", message.c_str());
    return 2;
}

bool ReadTaps(const AppOptions& o, std::vector<TapEvent>& taps, std::string& error) {
    taps.clear();
    if (!o.tapScript) return true;
    std::string text;
    try {
        // A folder, a device (/dev/zero) or a FIFO is refused at once, never read or waited on.
        text = ReadFile(*o.tapScript, ReadOptions{kTapScriptLimit, true});
    } catch (const IoError& e) {
        error = "tap script " + o.tapScript->string() + ": " +
                (e.kind() == IoError::Kind::System ? e.what() : e.reason());
        return false;
    }
    return ParseTapScript(text, o.tapScript->string(), taps, error);
}

// A level given as a file must be a regular file (not a folder, a device or a FIFO).
bool CheckLevelFile(const std::string& scene, std::string& error) {
    std::filesystem::path file(scene);
    if (file.extension() != ".json" && !file.has_parent_path()) return true;  // a scene name
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return true;  // missing: the loader says so
    if (S_ISREG(info.st_mode)) return true;
    error = scene + ": not a file";
    return false;
}

}  // namespace

int RunHeadless(const AppOptions& o) {
    std::string error;
    // Tools print their result on stdout; the engine's log stays on stderr.
    Screen::SetSize(kShotWidth, kShotHeight);
    if (!SetUpGame(o, error)) return Error(error);
    std::vector<TapEvent> taps;
    if (!ReadTaps(o, taps, error)) return Error(error);
    if (o.playLevel && !CheckLevelFile(*o.playLevel, error)) return Error(error);
    if (o.screenshotScene && !CheckLevelFile(*o.screenshotScene, error)) return Error(error);

    LevelRun run;
    if (o.framesPerSecond) run.SetFrameRate(*o.framesPerSecond);
    if (!run.SetKeys(o.keys, error)) return Error(error);
    if (o.traceFile && !run.SetTrace(*o.traceFile, error)) return Error(error);
    const std::string scene = o.playLevel ? *o.playLevel : *o.screenshotScene;
    if (o.playLevel) {
        // Nothing listens to a headless run: the music's clock moves, no sample is made or mixed.
#if CADENCE_APP_WITH_AUDIO
        AudioMixer().SetNullMixing(false);
#endif
        if (!run.Start(scene, error)) return Error("cannot play '" + scene + "': " + error);
        run.SetTaps(std::move(taps));
        RunResult r = run.PlayToEnd();
        std::printf("%s\n", r.Line().c_str());
        std::fflush(stdout);
        switch (r.outcome) {
            case RunOutcome::Completed: return 0;
            case RunOutcome::Died: return 3;
            case RunOutcome::Running: return 4;
        }
        return 4;
    }
    // A screenshot shows any scene; a level plays on (deaths, retries, panels) until the moment.
    if (!run.Start(scene, error)) {
        std::string levelError = error;
        if (!Engine::Current().LoadSceneNow(scene, error)) return Error("cannot load '" + scene + "': " + levelError);
    }
    run.SetTaps(std::move(taps));
    if (o.pauseAt) run.SetPauseAt(*o.pauseAt);
    run.PlayUntil(o.atSeconds.value_or(0));
    if (!SaveScreenshot(*o.outFile, kShotWidth, kShotHeight, error)) return Error(error);
    std::printf("wrote %s at %.2f s\n", o.outFile->string().c_str(), run.levelTime());
    return 0;
}

}  // namespace cadence::app
