/*
 * Runs the program's main loop on one clock. Each pass drains the SDL events into the window and
 * the input, runs one engine frame with the time since the last pass, captures and presents the
 * picture, then sleeps until the slot the pacer gives. A quit only sets a flag, so the pass that
 * sees it still finishes its frame before the loop ends.
 */
#include "app/game_loop.h"

#include <SDL2/SDL.h>

#include <ctime>
#include <map>

#include "app/frame_pacer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"

namespace cadence::app {

namespace {

// The counter's origin is arbitrary, so only the difference between two readings means anything.
double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void WaitUntil(double deadline) {
    // Sleep most of the way, then yield: SDL_Delay alone oversleeps by a millisecond or more.
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) return;
        if (left > 0.002) {
            // Stops about 1 ms early: with 0.0165 s left it sleeps 15 ms, then the loop reads the
            // clock again.
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        } else {
            SDL_Delay(0);
        }
    }
}

std::string Stamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

void SaveFrame(Window& window, const std::filesystem::path& folder) {
    Bitmap frame;
    std::string error;
    if (!window.Capture(frame, error)) {
        Log::Error("screenshot failed: " + error);
        return;
    }
    const std::filesystem::path path = ScreenshotPath(folder, Stamp());
    if (WritePng(frame, path, error)) {
        Log::Info("screenshot saved to " + path.string());
    } else {
        Log::Error("screenshot failed: " + error);
    }
}

}  // namespace

std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, const std::string& stamp) {
    std::filesystem::path p = folder / ("cadence-" + stamp + ".png");
    // Two shots in one second share a stamp; counting up from 2 finds the first free name, so the
    // earlier picture is kept.
    for (int n = 2; std::filesystem::exists(p); ++n)
        p = folder / ("cadence-" + stamp + "-" + std::to_string(n) + ".png");
    return p;
}

int RunRealTimeLoop(Window& window, const LoopOptions& options) {
    FramePacer pacer;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    bool quit = false;
    while (!quit) {
        const double start = Now();
        const double dt = pacer.BeginFrame(start);
        bool screenshot = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshot = true;
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                        // Keyed by instance id, because the removal event carries that id while
                        // the added event carries a device index.
                        pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
                        SDL_GameControllerClose(it->second);
                        pads.erase(it);
                    }
                    break;
                default:
                    break;
            }
            window.HandleEvent(e);
            Input::HandleSdlEvent(e);
        }

        Engine& engine = Engine::Current();
        // A minimised window draws nothing; the game still runs its frames (and pauses itself).
        const bool minimized = (SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_MINIMIZED) != 0;
        Renderer::Get().SetOutput(minimized ? nullptr : &window);
        engine.Frame(static_cast<float>(dt));
        if (!minimized) {
            // The capture comes before Present, after which SDL no longer guarantees the back
            // buffer's contents.
            if (screenshot) SaveFrame(window, options.screenshotFolder);
            window.Present();
        }
        if (engine.quitRequested()) quit = true;

        // With vsync and no target this is 0 and Present does the waiting; a target of 50 gives
        // 0.02 s even with vsync.
        const double interval = FramePacer::Interval(Time::targetFrameRate(), window.vsync() && !minimized);
        // Minimised there is no refresh to wait for: never spin faster than 60 frames a second.
        const double wait = interval > 0 ? interval : (minimized ? 1.0 / 60.0 : 0.0);
        // The clock is read again so that the time spent on this frame counts when the pacer
        // judges how late it is.
        if (wait > 0) WaitUntil(pacer.NextFrameTime(Now(), wait));
    }
    // The caller owns the window, so the renderer must let go of it before this returns.
    Renderer::Get().SetOutput(nullptr);
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    return 0;
}

}  // namespace cadence::app
