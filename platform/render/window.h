#pragma once
// The game's window: resizable, high-DPI, landscape, the game's 16:9 view letterboxed inside it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/types.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace cadence {

/// Window happenings the game reacts to (pause on focus loss or minimising).
enum class WindowEvent { FocusLost, FocusGained, Minimized, Restored, Resized, CloseRequested };

/// Engine system: hands window events to subscribers at the start of the next frame (frame step 1),
/// on the main thread, in the order they happened. Tests raise events directly.
class WindowEvents : public EngineSystem {
  public:
    static WindowEvents& Get();
    using Listener = std::function<void(WindowEvent)>;
    /// Returns an id for Unsubscribe; subscribe in OnEnable, unsubscribe in OnDisable.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);
    /// Queues an event for the next frame start.
    void Raise(WindowEvent event) { queued_.push_back(event); }
    void OnFrameStart() override;

    /// Window state as of the events delivered so far.
    bool focused() const { return focused_; }
    bool minimized() const { return minimized_; }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<WindowEvent> queued_;
    int nextId_ = 1;
    bool focused_ = true;
    bool minimized_ = false;
};

struct WindowOptions {
    std::string title = "Cadence";
    int width = 1280;  ///< window points
    int height = 720;
    bool vsync = true;
    bool software = false;  ///< skip the accelerated renderer
};

/// Opens with the accelerated renderer (vsync when asked), or SDL's software renderer when no
/// accelerated one can be made. The view is the largest 16:9 area of the drawable (pixels, so it is
/// sharp on high-DPI screens), centred with black bars; mouse and touch positions arrive in view
/// pixels, and Screen::SetSize follows the view. Needs SDL_Init(SDL_INIT_VIDEO) first.
class Window : public RenderOutput {
  public:
    /// nullptr with error when no window or renderer can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() override { return renderer_; }
    int width() const override { return viewWidth_; }
    int height() const override { return viewHeight_; }
    /// SDL's name of the renderer in use ("opengl", "software", ...).
    const std::string& rendererName() const { return rendererName_; }
    bool accelerated() const { return accelerated_; }
    bool vsync() const { return vsync_; }

    /// Window events (resize, focus, minimise, close): relayouts the view and raises WindowEvents
    /// on the current engine. Other events are ignored.
    void HandleEvent(const SDL_Event& event);
    /// Shows the drawn frame.
    void Present();
    /// The drawn view (before Present) as RGBA8; false with error when SDL cannot read it.
    bool Capture(Bitmap& out, std::string& error);

  private:
    Window() = default;
    void Relayout();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    bool accelerated_ = false;
    bool vsync_ = false;
    int viewWidth_ = 0, viewHeight_ = 0;
};

}  // namespace cadence
