// cadence: the game's executable.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "platform/core/engine.h"
#include "platform/io/data_folder.h"
#include "platform/render/window.h"

namespace {

// Prints the message to stderr and hands the code back, so a caller can report and leave in one
// return. In main, 2 marks bad options and failures of a headless run, and the default 1 a game
// that could not start.
int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "cadence: %s\n", message.c_str());
    return code;
}

// True when SDL has a display we can open a window on; otherwise reason says why not.
bool HaveDisplay(std::string& reason) {
#ifdef __linux__
    // Without a display server SDL would try each driver in turn and print their complaints.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    // An empty variable counts as unset. A set SDL_VIDEODRIVER gets past this check even without a
    // display server, which is why the driver is looked at again after SDL_Init.
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        reason = SDL_GetError();
        return false;
    }
    // SDL may return null here, and a std::string must not be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        reason = "the SDL video driver '" + driver + "' shows nothing";
        return false;
    }
    // SDL reports an error as a negative number, so the comparison covers both failure and zero
    // screens.
    if (SDL_GetNumVideoDisplays() < 1) {
        reason = "SDL finds no screen";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace cadence;
    using namespace cadence::app;

    AppOptions options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        return Fail(error + " (see cadence --help)", 2);
    }
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(VersionText().c_str());
        return 0;
    }
    // Runs after --help and --version, so those two still answer when the other options do not fit
    // together.
    if (!CheckOptions(options, error)) return Fail(error + " (see cadence --help)", 2);
    Log::SetLevel(options.verbose ? LogLevel::Debug : LogLevel::Warning);
    // Headless runs return from inside this block, before SDL_Init is reached, so they need no
    // display.
    if (options.headless) {
#if CADENCE_APP_WITH_GAME
        try {
            if (options.dataDir) DataFolder::Set(*options.dataDir);
            return RunHeadless(options);
        } catch (const std::exception& e) {
            return Fail(e.what(), 2);
        }
#else
        return Fail("this build has no game layers to run headless", 2);
#endif
    }

    std::string noDisplay;
    if (!HaveDisplay(noDisplay)) {
        std::fprintf(stderr, "%s\n", NoDisplayText(noDisplay).c_str());
        // HaveDisplay can fail after SDL_Init has succeeded, as with the dummy driver, so SDL is
        // shut down here too.
        SDL_Quit();
        return 1;
    }

    int code = 0;
    try {
        if (options.dataDir) DataFolder::Set(*options.dataDir);
        const std::filesystem::path data = DataFolder::Path();  // made now, so a bad folder fails early
        if (!SetUpGame(options, error)) {
            code = Fail(error);
        } else if (Engine::Current().buildList().empty()) {
            code = Fail("no scene to start: the build list is empty");
        } else {
            WindowOptions wopts;
            wopts.width = options.windowWidth;
            wopts.height = options.windowHeight;
            wopts.vsync = options.vsync;
            wopts.software = options.software;
            // The window belongs to this inner scope. It is destroyed when the block ends or an
            // exception leaves the try, in both cases before the SDL_Quit below; moving it out to
            // function scope would destroy it after SDL is gone.
            std::unique_ptr<Window> window = Window::Open(wopts, error);
            if (!window) {
                code = Fail(error);
            } else {
                OpenAudio();
                const std::string first = Engine::Current().buildList().front();
                if (!Engine::Current().LoadSceneNow(first, error)) {
                    code = Fail("cannot start scene '" + first + "': " + error);
                } else {
                    code = RunRealTimeLoop(*window, LoopOptions{data});
                }
            }
        }
    } catch (const std::exception& e) {
        code = Fail(e.what());
    }
    SDL_Quit();
    return code;
}
