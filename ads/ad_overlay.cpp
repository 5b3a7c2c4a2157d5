#include "ads/ad_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "art/pictures.h"
#include "platform/render/texture.h"
#include "platform/services/ads.h"
#include "platform/ui/text_label.h"

namespace cadence {

namespace {

SDL_FRect ToSdl(const ads::Rect& r) { return SDL_FRect{r.x, r.y, r.width, r.height}; }

// The stand-in shows the game's own house ads: one of its levels or skins, with its name.
struct HouseAd {
    bool level;        // a level (its scenery) or a square skin (the skin itself)
    const char* name;  // as the shop or the level selection shows it
    const char* line;  // the call to action
    int skin;          // the square skin shown
};
constexpr HouseAd kHouseAds[] = {
    {true, "First Steps", "A level to the beat - play it now", 0},
    {false, "Ninja", "New in the shop", 8},
    {false, "Cat", "New in the shop", 9},
    {true, "First Steps", "Can you reach 100 %?", 4},
    {false, "Frost", "New in the shop", 10},
    {false, "Storm", "New in the shop", 11},
};
constexpr int kHouseAdCount = static_cast<int>(sizeof kHouseAds / sizeof kHouseAds[0]);

std::shared_ptr<Texture> FromArt(const art::Image& image) {
    return Texture::FromPixels(image.width, image.height, image.pixels);
}

/// Pictures and texts of the house ads, made once per size.
struct AdPictures {
    int skinSize = 0;
    std::shared_ptr<Texture> skins[art::kSquareSkinCount];
    std::shared_ptr<Texture> spike, background, ground;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> texts;

    Texture* Skin(int index, int size) {
        if (size != skinSize) {
            for (auto& s : skins) s.reset();
            spike.reset();
            skinSize = size;
        }
        if (!skins[index]) skins[index] = FromArt(art::SquareSkin(index, size));
        return skins[index].get();
    }
    Texture* Spike(int size) {
        if (!spike) spike = FromArt(art::Spike(size));
        return spike.get();
    }
    Texture* Backdrop() {
        if (!background) background = FromArt(art::Background(1, 256));
        return background.get();
    }
    Texture* Text(const std::string& text, int size, bool bold) {
        const std::string key = text + "|" + std::to_string(size) + (bold ? "b" : "");
        for (auto& [k, t] : texts)
            if (k == key) return t.get();
        if (!TextCache::FontAvailable()) return nullptr;
        auto t = TextCache::Render(text, size, bold, 0, 0);
        if (texts.size() > 48) texts.clear();
        texts.emplace_back(key, t);
        return t.get();
    }
};

AdPictures& Pictures() {
    static AdPictures pictures;
    return pictures;
}

void ResetPictures() { Pictures() = AdPictures{}; }
const bool kPicturesReset = (RegisterProcessReset(&ResetPictures), true);

/// The house ad on show: the next one each time a panel opens.
int& ShownAd() {
    static int index = -1;
    return index;
}

struct Tint {
    Uint8 r = 255, g = 255, b = 255;
};

/// Draws with SDL: fills, and the game's pictures and texts as textures.
class SdlAdPresenter : public ads::AdPresenter {
  public:
    explicit SdlAdPresenter(SDL_Renderer* r) : r_(r) {}

    void DrawBanner(const ads::BannerStrip&, const ads::Rect& area) override {
        SDL_FRect box = ToSdl(area);
        Fill(box, 20, 16, 58, 255);
        Fill({box.x, box.y + box.h - 3, box.w, 3}, 70, 230, 255, 255);
        const HouseAd& ad = kHouseAds[1];
        const float icon = box.h * 0.7f;
        Blit(Pictures().Skin(ad.skin, static_cast<int>(icon)), {box.x + box.h * 0.2f, box.y + box.h * 0.12f, icon, icon});
        const int size = std::max(8, static_cast<int>(box.h * 0.32f));
        Texture* title = Pictures().Text(std::string(ad.name) + " - " + ad.line, size, true);
        if (title) {
            const float w = static_cast<float>(title->width()), h = static_cast<float>(title->height());
            Blit(title, {box.x + box.h * 1.1f, box.y + (box.h - h) * 0.5f, w, h});
        }
        Tag(box.x + box.w - box.h * 0.75f, box.y + box.h * 0.1f, box.h * 0.3f);
    }

    void DrawPanel(const ads::PanelState& panel, const ads::ScreenLayout& layout) override {
        const HouseAd& ad = kHouseAds[std::max(0, ShownAd()) % kHouseAdCount];
        SDL_FRect all = ToSdl(layout.panel);
        Fill(all, 8, 10, 30, 250);
        const float unit = std::min(all.w, all.h) / 100.0f;

        // The card: the game's backdrop with the level's scenery or the skin.
        SDL_FRect card{all.w * 0.5f - 48 * unit, all.h * 0.12f, 96 * unit, 54 * unit};
        if (card.w > all.w * 0.8f) card = {all.w * 0.1f, all.h * 0.12f, all.w * 0.8f, all.w * 0.45f};
        Fill({card.x - 0.6f * unit, card.y - 0.6f * unit, card.w + 1.2f * unit, card.h + 1.2f * unit}, 70, 230, 255, 255);
        Blit(Pictures().Backdrop(), card, {40, 60, 160});
        const float groundY = card.y + card.h * 0.78f;
        Fill({card.x, groundY, card.w, card.y + card.h - groundY}, 18, 16, 60, 255);
        Fill({card.x, groundY, card.w, std::max(2.0f, 0.4f * unit)}, 120, 200, 255, 255);
        const float block = card.h * 0.16f;
        if (ad.level) {
            Texture* spike = Pictures().Spike(static_cast<int>(block));
            for (float x : {0.45f, 0.52f, 0.74f}) Blit(spike, {card.x + card.w * x, groundY - block, block, block});
            // The square in the air over the spikes.
            Blit(Pictures().Skin(ad.skin, static_cast<int>(block)), {card.x + card.w * 0.30f, groundY - block * 2.6f, block, block});
        } else {
            const float big = card.h * 0.55f;
            Fill({card.x + card.w * 0.5f - big * 0.62f, groundY - big * 1.12f - big * 0.12f, big * 1.24f, big * 1.24f}, 70, 230, 255, 60);
            Blit(Pictures().Skin(ad.skin, static_cast<int>(big)), {card.x + card.w * 0.5f - big * 0.5f, groundY - big * 1.12f, big, big});
        }
        Tag(card.x + 1.5f * unit, card.y + 1.5f * unit, 4 * unit);

        // Its name and the line under the card.
        float y = card.y + card.h + 4 * unit;
        if (Texture* name = Pictures().Text(ad.level ? ad.name : std::string("Skin \"") + ad.name + "\"",
                                            static_cast<int>(8 * unit), true)) {
            Centre(name, all.w * 0.5f, y);
            y += static_cast<float>(name->height()) + unit;
        }
        if (Texture* line = Pictures().Text(ad.line, static_cast<int>(4.5f * unit), false)) Centre(line, all.w * 0.5f, y, {180, 200, 255});

        // Countdown bar: rewarded videos pay when it runs out, interstitials may close then.
        const double total = panel.secondsShown + panel.countdownRemaining;
        const float done = total > 0 ? static_cast<float>(panel.secondsShown / total) : 1.0f;
        SDL_FRect track{card.x, all.h - 8 * unit, card.w, 1.6f * unit};
        Fill(track, 40, 44, 90, 255);
        SDL_FRect bar{track.x, track.y, track.w * std::clamp(done, 0.0f, 1.0f), track.h};
        if (panel.rewardPaid || panel.countdownRemaining <= 0) Fill(bar, 80, 220, 130, 255);
        else Fill(bar, 255, 205, 70, 255);

        // The close control: an X once it can be used, the seconds left before.
        SDL_FRect close = ToSdl(layout.closeButton);
        Fill(close, panel.closeAvailable ? 235 : 60, panel.closeAvailable ? 240 : 64, panel.closeAvailable ? 250 : 110, 255);
        if (panel.closeAvailable) {
            SDL_SetRenderDrawColor(r_, 20, 20, 40, 255);
            const float m = close.w * 0.28f;
            for (int t = -2; t <= 2; ++t) {
                SDL_RenderDrawLineF(r_, close.x + m + t, close.y + m, close.x + close.w - m + t, close.y + close.h - m);
                SDL_RenderDrawLineF(r_, close.x + close.w - m + t, close.y + m, close.x + m + t, close.y + close.h - m);
            }
            if (Texture* hint = Pictures().Text("Esc / B / Enter", static_cast<int>(3.2f * unit), false))
                Blit(hint, {close.x + close.w - static_cast<float>(hint->width()), close.y + close.h + unit,
                            static_cast<float>(hint->width()), static_cast<float>(hint->height())}, {170, 180, 220});
        } else if (Texture* secs = Pictures().Text(std::to_string(static_cast<int>(std::ceil(panel.countdownRemaining))),
                                                   static_cast<int>(close.h * 0.5f), true)) {
            Centre(secs, close.x + close.w * 0.5f, close.y + (close.h - static_cast<float>(secs->height())) * 0.5f);
        }
    }

  private:
    void Fill(const SDL_FRect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        SDL_SetRenderDrawBlendMode(r_, a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, r, g, b, a);
        SDL_RenderFillRectF(r_, &rect);
    }
    void Blit(Texture* texture, const SDL_FRect& to, Tint tint = {}) {
        if (!texture) return;
        SDL_Texture* t = texture->Get(r_);
        if (!t) return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_RenderCopyF(r_, t, nullptr, &to);
        SDL_SetTextureColorMod(t, 255, 255, 255);
    }
    void Centre(Texture* texture, float x, float top, Tint tint = {}) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        Blit(texture, {std::round(x - w * 0.5f), std::round(top), w, h}, tint);
    }
    /// The small "AD" tag an ad carries.
    void Tag(float x, float y, float height) {
        Texture* text = Pictures().Text("AD", std::max(8, static_cast<int>(height * 0.7f)), true);
        const float w = text ? static_cast<float>(text->width()) + height * 0.6f : height * 1.6f;
        Fill({x, y, w, height}, 255, 205, 70, 255);
        if (text)
            Blit(text, {x + height * 0.3f, y + (height - static_cast<float>(text->height())) * 0.5f,
                        static_cast<float>(text->width()), static_cast<float>(text->height())}, {40, 20, 0});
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
            // Each panel that opens shows the next house ad.
            static bool wasShown = false;
            const bool shown = ads::IsPanelShown();
            if (shown && !wasShown) ++ShownAd();
            wasShown = shown;
            SdlAdPresenter presenter(t.renderer);
            ads::Present(presenter, static_cast<float>(t.width), static_cast<float>(t.height));
        },
        1 << 20);
    // While a full-screen ad is up the game hears no keys; Escape, Enter and the gamepad's B (or A)
    // close it once it may close.
    Input::SetKeyFilter([](Key key, int padButton) {
        if (!ads::IsPanelShown()) return false;
        const bool close = key == Key::Escape || key == Key::Return || padButton == static_cast<int>(PadButton::B) ||
                           padButton == static_cast<int>(PadButton::A);
        if (close) ads::ClosePanel();
        return true;
    });
    Input::SetPressFilter([](Vec2 p) {
        return ads::HandlePointerDown(p.x, p.y, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    });
}

}  // namespace cadence
