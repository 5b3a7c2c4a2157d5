#include "ads/ad_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/services/ads.h"

namespace cadence {

namespace {

SDL_FRect ToSdl(const ads::Rect& r) { return SDL_FRect{r.x, r.y, r.width, r.height}; }

/// Draws with plain SDL fills: the stand-in needs no pictures of its own.
class SdlAdPresenter : public ads::AdPresenter {
  public:
    explicit SdlAdPresenter(SDL_Renderer* r) : r_(r) {}

    void DrawBanner(const ads::BannerStrip&, const ads::Rect& area) override {
        SDL_FRect box = ToSdl(area);
        Fill(box, 250, 250, 245, 255);
        SDL_FRect stripe{box.x, box.y + box.h - 3, box.w, 3};
        Fill(stripe, 60, 140, 230, 255);
        // "Ad" mark at the left end.
        SDL_FRect mark{box.x + 8, box.y + box.h * 0.25f, box.h * 0.9f, box.h * 0.5f};
        Fill(mark, 245, 190, 40, 255);
    }

    void DrawPanel(const ads::PanelState& panel, const ads::ScreenLayout& layout) override {
        SDL_FRect all = ToSdl(layout.panel);
        Fill(all, 12, 14, 28, 245);
        // A framed card in the middle stands for the ad's picture.
        SDL_FRect card{all.w * 0.2f, all.h * 0.2f, all.w * 0.6f, all.h * 0.55f};
        Fill(card, 40, 90, 170, 255);
        SDL_FRect inner{card.x + 12, card.y + 12, card.w - 24, card.h - 24};
        Fill(inner, 70, 140, 220, 255);
        // Countdown bar: rewarded videos pay when it runs out, interstitials may close then.
        const double total = panel.secondsShown + panel.countdownRemaining;
        const float done = total > 0 ? static_cast<float>(panel.secondsShown / total) : 1.0f;
        SDL_FRect track{card.x, card.y + card.h + 24, card.w, 10};
        Fill(track, 60, 60, 80, 255);
        SDL_FRect bar{track.x, track.y, track.w * std::clamp(done, 0.0f, 1.0f), track.h};
        if (panel.rewardPaid || panel.countdownRemaining <= 0) Fill(bar, 80, 210, 120, 255);
        else Fill(bar, 245, 190, 40, 255);
        // The close control: a light disc-like square with an X once it can be used.
        SDL_FRect close = ToSdl(layout.closeButton);
        Fill(close, panel.closeAvailable ? 235 : 90, panel.closeAvailable ? 235 : 90, panel.closeAvailable ? 240 : 100, 255);
        if (panel.closeAvailable) {
            SDL_SetRenderDrawColor(r_, 20, 20, 30, 255);
            const float m = close.w * 0.28f;
            for (int t = -1; t <= 1; ++t) {
                SDL_RenderDrawLineF(r_, close.x + m + t, close.y + m, close.x + close.w - m + t, close.y + close.h - m);
                SDL_RenderDrawLineF(r_, close.x + close.w - m + t, close.y + m, close.x + m + t, close.y + close.h - m);
            }
        }
    }

  private:
    void Fill(const SDL_FRect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        SDL_SetRenderDrawBlendMode(r_, a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, r, g, b, a);
        SDL_RenderFillRectF(r_, &rect);
    }
    SDL_Renderer* r_;
};

/// Keeps the installation per engine: overlays and input filters die with their engine.
class AdOverlaySystem : public EngineSystem {
  public:
    bool installed = false;
};

}  // namespace

void AdOverlay::Install() {
    auto& sys = Engine::Current().System<AdOverlaySystem>();
    if (sys.installed) return;
    sys.installed = true;
    // Drawn after the interface (its overlays use small orders), so nothing covers an ad.
    Renderer::Get().AddOverlay(
        [](const OverlayTarget& t) {
            if (!t.renderer) return;
            SdlAdPresenter presenter(t.renderer);
            ads::Present(presenter, static_cast<float>(t.width), static_cast<float>(t.height));
        },
        1 << 20);
    Input::SetPressFilter([](Vec2 p) {
        return ads::HandlePointerDown(p.x, p.y, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    });
}

}  // namespace cadence
