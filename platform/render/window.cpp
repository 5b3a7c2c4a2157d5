/*
 * Opens an SDL window with a renderer, fits a 16:9 view into it, and turns SDL window events into
 * engine events. HandleEvent corrects the layout at once but merely queues the matching
 * WindowEvent; WindowEvents::OnFrameStart later updates the focus and minimised state and calls
 * the listeners. Code that reads the window size may therefore see the new one before listeners
 * hear of the resize.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>

#include "platform/core/screen.h"

namespace cadence {

// ---- WindowEvents -------------------------------------------------------------------------

WindowEvents& WindowEvents::Get() {
    return Engine::Current().System<WindowEvents>();
}

int WindowEvents::Subscribe(Listener listener) {
    // Ids count upwards and are not reused, so a stale id cannot remove a newer listener.
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void WindowEvents::Unsubscribe(int id) {
    std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

void WindowEvents::OnFrameStart() {
    if (queued_.empty()) return;
    std::vector<WindowEvent> events;
    // Events raised by a listener land in the emptied queue and wait for the next frame, leaving
    // this loop's vector untouched.
    events.swap(queued_);
    for (WindowEvent e : events) {
        if (e == WindowEvent::FocusLost) focused_ = false;
        if (e == WindowEvent::FocusGained) focused_ = true;
        if (e == WindowEvent::Minimized) minimized_ = true;
        if (e == WindowEvent::Restored) minimized_ = false;
        // Listeners may (un)subscribe while hearing an event: walk a snapshot of the ids.
        std::vector<int> ids;
        for (const auto& l : listeners_) ids.push_back(l.first);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [&](const auto& l) { return l.first == id; });
            // Removed by an earlier listener during this same event. One added meanwhile is not in
            // ids and first hears the next event.
            if (it == listeners_.end()) continue;
            // Called through a copy, because a listener that unsubscribes itself would otherwise
            // destroy the function while it runs.
            Listener fn = it->second;
            fn(e);
        }
    }
}

// ---- Window -------------------------------------------------------------------------------

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // We never mix our own GL calls with SDL's, so SDL may batch even when a driver is named.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Owned from the start, so the early returns below let the destructor free whatever was
    // already made.
    std::unique_ptr<Window> w(new Window());
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    if (!options.software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
    }
    // Reached both when software was asked for and when the accelerated attempt failed.
    if (!w->renderer_) {
        // By index: a driver named in SDL_RENDER_DRIVER would otherwise win over the flags.
        int software = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::string(info.name) == "software") {
                software = i;
            }
        }
        w->renderer_ = SDL_CreateRenderer(w->window_, software, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    // What SDL really delivered may differ from the flags requested, so the reported values are
    // read back.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    w->rendererName_ = info.name ? info.name : "";
    w->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->Relayout();
    return w;
}

// Handles a half-opened window too, where renderer_ or window_ is still null. The engine's
// renderer lets go of this output first, then the textures go, then the SDL renderer that owns
// them, and the window last.
Window::~Window() {
    if (Renderer* r = Engine::Current().FindSystem<Renderer>(); r && r->output() == this)
        r->SetOutput(nullptr);
    if (renderer_) {
        Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
}

void Window::Relayout() {
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    if (dw <= 0 || dh <= 0) return;  // minimised: keep the last layout
    // The largest 16:9 area of the drawable, in real pixels; one side matches exactly, so SDL's
    // letterbox scale is 1 and nothing is resampled.
    int vw = dw, vh = dw * 9 / 16;
    // A 1920x1200 drawable gives 1920x1080 and keeps the full width. For 2400x1080 the width would
    // need 1350 rows, so the height wins and the view becomes 1920x1080.
    if (vh > dh) {
        vh = dh;
        vw = dh * 16 / 9;
    }
    viewWidth_ = vw;
    viewHeight_ = vh;
    SDL_RenderSetLogicalSize(renderer_, vw, vh);
    Screen::SetSize(vw, vh);
}

void Window::HandleEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return;
    WindowEvents& events = WindowEvents::Get();
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Relayout();
            events.Raise(WindowEvent::Resized);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events.Raise(WindowEvent::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events.Raise(WindowEvent::FocusGained);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            events.Raise(WindowEvent::Minimized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // The layout was kept while the drawable had no size, so it is measured again here.
            Relayout();
            events.Raise(WindowEvent::Restored);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            events.Raise(WindowEvent::CloseRequested);
            break;
        default:
            break;
    }
}

void Window::Present() {
    SDL_RenderPresent(renderer_);
}

bool Window::Capture(Bitmap& out, std::string& error) {
    Bitmap frame(viewWidth_, viewHeight_);
    const SDL_Rect rect{0, 0, viewWidth_, viewHeight_};
    // Read into a local bitmap, so out stays unchanged on failure. RGBA32 means byte order R, G,
    // B, A on every platform, matching Bitmap, and the pitch is four bytes a pixel without
    // padding.
    if (frame.Empty() || SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(),
                                              viewWidth_ * 4) != 0) {
        error = std::string("cannot read the window's frame: ") + SDL_GetError();
        return false;
    }
    out = std::move(frame);
    return true;
}

}  // namespace cadence
