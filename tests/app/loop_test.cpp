#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <filesystem>

#include "app/game_loop.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_display.h"
#include "platform/render/window.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

// Mesa's GL drivers leave allocations behind that the leak checker reports; sanitizer builds keep
// to SDL's software renderer and unaccelerated window surfaces, so they load no GL driver.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAvoidGl = true;
#else
constexpr bool kAvoidGl = false;
#endif

// Quits the game after a number of frames, pressing F12 and Space on the way.
class Script : public ComponentBase<Script> {
  public:
    int frames = 0;
    int quitAfter = 12;
    bool sawTap = false;
    std::vector<WindowEvent> heard;
    int listener = 0;
    void OnEnable() override {
        listener = WindowEvents::Get().Subscribe([this](WindowEvent e) { heard.push_back(e); });
    }
    void OnDisable() override { WindowEvents::Get().Unsubscribe(listener); }
    void Update() override {
        ++frames;
        if (Input::GetTapDown()) sawTap = true;
        if (frames == 3) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&key);
            SDL_Event space{};
            space.type = SDL_KEYDOWN;
            space.key.keysym.sym = SDLK_SPACE;
            SDL_PushEvent(&space);
        }
        if (frames >= quitAfter) Engine::Current().Quit();
    }
};

class RealTimeLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (kAvoidGl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL video: " << SDL_GetError();
        folder_ = fs::temp_directory_path() / ("cadence-loop-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        // SDL video stays up for the process: shutting it down unloads the GL driver, whose
        // leftovers the leak checker would then blame on us.
    }
    fs::path folder_;
};

TEST_F(RealTimeLoop, RunsFramesAtTheTargetRateFeedsInputAndSavesF12Screenshots) {
    Harness h;
    std::string error;
    WindowOptions opts;
    opts.width = 640;
    opts.height = 400;  // wider than 16:9 is tall: letterboxed to 640 x 360
    opts.software = kAvoidGl;
    auto window = Window::Open(opts, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(window->height(), 360);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    RecordProperty("renderer", window->rendererName());

    SceneObject* cam = h.engine().CreateObject("camera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    auto* sprite = h.engine().CreateObject("square")->AddComponent<SpriteDisplay>();
    sprite->sprite = Sprite::Create(Texture::Solid(8, 8, {1, 0, 0, 1}), 4);  // 2 x 2 units
    auto* script = h.engine().CreateObject("script")->AddComponent<Script>();
    Time::SetTargetFrameRate(30);

    const Uint64 start = SDL_GetTicks64();
    EXPECT_EQ(RunRealTimeLoop(*window, LoopOptions{folder_}), 0);
    const Uint64 elapsed = SDL_GetTicks64() - start;

    EXPECT_EQ(script->frames, 12);
    EXPECT_TRUE(script->sawTap);
    // Twelve frames at 30 a second take about 0.37 s (the first frame starts at once).
    EXPECT_GE(elapsed, 330u);
    EXPECT_LT(elapsed, 3000u);

    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(folder_)) shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    Bitmap png;
    ASSERT_TRUE(ReadPng(shots[0], png, error)) << error;
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 360);
    EXPECT_EQ(png.At(320, 180), (Color32{255, 0, 0, 255}));  // the square in the middle
    EXPECT_EQ(png.At(20, 20), (Color32{0, 0, 255, 255}));    // the camera's background

    // Window events reach subscribers at a frame start.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(window->sdlWindow());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    // The quit request stays set, so this loop runs one frame and returns.
    EXPECT_EQ(RunRealTimeLoop(*window, LoopOptions{folder_}), 0);
    // (A real display may add its own focus and resize events before ours.)
    ASSERT_FALSE(script->heard.empty());
    EXPECT_EQ(script->heard.back(), WindowEvent::FocusLost);
    EXPECT_FALSE(WindowEvents::Get().focused());
}

}  // namespace
}  // namespace cadence::app

namespace cadence::app {
namespace {

TEST_F(RealTimeLoop, TheSoftwareRendererDrawsTheSameFrame) {
    Harness h;
    std::string error;
    WindowOptions opts;
    opts.width = 480;
    opts.height = 270;
    opts.software = true;
    auto window = Window::Open(opts, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->rendererName(), "software");
    EXPECT_FALSE(window->accelerated());
    SceneObject* cam = h.engine().CreateObject("camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    auto* sprite = h.engine().CreateObject("square")->AddComponent<SpriteDisplay>();
    sprite->sprite = Sprite::Create(Texture::Solid(8, 8, {1, 0, 0, 1}), 4);
    Renderer::Get().SetOutput(window.get());
    h.Frame();
    Bitmap frame;
    ASSERT_TRUE(window->Capture(frame, error)) << error;
    EXPECT_EQ(frame.At(240, 135), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(frame.At(5, 5), (Color32{0, 255, 0, 255}));
    window->Present();
    window.reset();  // leaves the renderer without an output
    EXPECT_EQ(Renderer::Get().output(), nullptr);
    h.Frame();  // and frames go on headless
}

}  // namespace
}  // namespace cadence::app
