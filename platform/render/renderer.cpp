#include "platform/render/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"

namespace cadence {

// ---- SortingLayers ------------------------------------------------------------------------

namespace {
struct LayerTable {
    std::vector<std::string> names{"Default"};
    std::set<std::string> reported;
};
LayerTable& Layers() {
    static LayerTable table;
    return table;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> backToFront) {
    if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end()) {
        backToFront.insert(backToFront.begin(), "Default");
    }
    Layers().names = std::move(backToFront);
    Layers().reported.clear();
}

const std::vector<std::string>& SortingLayers::Names() {
    return Layers().names;
}

int SortingLayers::IndexOf(const std::string& name) {
    const auto& names = Layers().names;
    int fallback = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
        if (names[i] == "Default") fallback = static_cast<int>(i);
    }
    if (Layers().reported.insert(name).second) {
        Log::Error("unknown sorting layer '" + name + "': drawn with \"Default\"");
    }
    return fallback;
}

bool SortingLayers::LoadFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open sorting layers '" + path.string() + "'";
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = "sorting layers '" + path.string() + "': not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("version") || doc["version"] != 1) {
        error = "sorting layers '" + path.string() + "': expected \"version\": 1";
        return false;
    }
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
        error = "sorting layers '" + path.string() + "': \"layers\" must be a non-empty list of names";
        return false;
    }
    std::vector<std::string> names;
    for (const auto& v : doc["layers"]) {
        if (!v.is_string() || v.get<std::string>().empty()) {
            error = "sorting layers '" + path.string() + "': every layer must be a non-empty name";
            return false;
        }
        std::string n = v.get<std::string>();
        if (std::find(names.begin(), names.end(), n) != names.end()) {
            error = "sorting layers '" + path.string() + "': layer '" + n + "' listed twice";
            return false;
        }
        names.push_back(std::move(n));
    }
    Set(std::move(names));
    return true;
}

// ---- Renderer -----------------------------------------------------------------------------

Renderer& Renderer::Get() {
    return Engine::Current().System<Renderer>();
}

void Renderer::Register(Display& d) {
    if (d.slot_.renderer) return;
    d.slot_.renderer = this;
    d.slot_.index = displays_.size();
    d.visible_ = false;
    displays_.push_back(&d);
}

void Renderer::Unregister(Display& d) {
    if (d.slot_.renderer != this) return;
    // Swap-remove: drawing order comes from the sort keys, not from this list.
    const size_t i = d.slot_.index;
    displays_[i] = displays_.back();
    displays_[i]->slot_.index = i;
    displays_.pop_back();
    d.slot_.renderer = nullptr;
    d.visible_ = false;
}

void Renderer::RegisterCamera(Camera& c) {
    if (c.slot_.renderer) return;
    c.slot_.renderer = this;
    cameras_.push_back(&c);
}

void Renderer::UnregisterCamera(Camera& c) {
    if (c.slot_.renderer != this) return;
    std::erase(cameras_, &c);
    c.slot_.renderer = nullptr;
}

std::vector<Camera*> Renderer::SortedCameras() const {
    std::vector<Camera*> out = cameras_;
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Renderer::AddOverlay(OverlayFn draw, int order) {
    const int id = nextOverlayId_++;
    Overlay o{id, order, std::move(draw)};
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int ord, const Overlay& x) { return ord < x.order; });
    overlays_.insert(at, std::move(o));
    return id;
}

void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays_, [&](const Overlay& o) { return o.id == id; });
}

namespace {
bool SeesLayer(const Camera& c, int layer) {
    return layer < 0 || layer > 31 || ((c.cullingMask >> layer) & 1);
}
}  // namespace

void Renderer::PrepareFrame(int /*width*/, int /*height*/) {
    const size_t n = displays_.size();
    matrices_.resize(n);
    bounds_.resize(n);
    hasBounds_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Display* d = displays_[i];
        matrices_[i] = d->transform().localToWorld();
        hasBounds_[i] = d->WorldBounds(matrices_[i], bounds_[i]) ? 1 : 0;
    }
}

void Renderer::Collect(const Camera& camera, const Rect2& view, std::vector<Item>& out) const {
    out.clear();
    for (size_t i = 0; i < displays_.size(); ++i) {
        if (!hasBounds_[i] || !bounds_[i].Overlaps(view)) continue;
        Display* d = displays_[i];
        if (!SeesLayer(camera, d->gameObject().layer)) continue;
        const auto layer = static_cast<uint64_t>(SortingLayers::IndexOf(d->sortingLayer));
        const auto order = static_cast<uint64_t>(static_cast<uint32_t>(d->sortingOrder) ^ 0x80000000u);
        out.push_back({(layer << 32) | order, matrices_[i].m[2][3], d->serial_, d, i});
    }
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.z != b.z) return a.z > b.z;  // farther first
        return a.serial < b.serial;
    });
}

void Renderer::BuildDrawList(const Camera& camera, int width, int height, DrawList& out) {
    PrepareFrame(width, height);
    const Rect2 view = camera.ViewRect(width, height);
    Collect(camera, view, items_);
    out.Clear();
    DrawContext ctx(out, view, width, height);
    for (const Item& it : items_) it.display->Draw(ctx, matrices_[it.frameIndex]);
}

void Renderer::DrawCameras(SDL_Renderer* r, int width, int height) {
    stats_.drawn = stats_.batches = stats_.vertices = 0;
    const std::vector<Camera*> cams = SortedCameras();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (!cams.empty()) {
        const Color32 bg = Color32::From(cams.front()->backgroundColor);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        const SDL_Rect all{0, 0, width, height};
        SDL_RenderFillRect(r, &all);
    }
    for (Camera* cam : cams) {
        const Rect2 view = cam->ViewRect(width, height);
        Collect(*cam, view, items_);
        list_.Clear();
        DrawContext ctx(list_, view, width, height);
        for (const Item& it : items_) it.display->Draw(ctx, matrices_[it.frameIndex]);
        list_.Submit(r);
        stats_.drawn += static_cast<int>(items_.size());
        stats_.batches += static_cast<int>(list_.batches().size());
        stats_.vertices += static_cast<int>(list_.vertices().size());
    }
    if (!overlays_.empty()) {
        // An overlay may add or remove overlays while drawing: walk a snapshot of the ids.
        std::vector<int> ids;
        ids.reserve(overlays_.size());
        for (const Overlay& o : overlays_) ids.push_back(o.id);
        const OverlayTarget target{r, width, height};
        for (int id : ids) {
            auto it = std::find_if(overlays_.begin(), overlays_.end(),
                                   [&](const Overlay& o) { return o.id == id; });
            if (it == overlays_.end()) continue;
            OverlayFn fn = it->draw;  // the overlay may remove itself while it runs
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            fn(target);
        }
    }
}

void Renderer::RenderTo(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return;
    PrepareFrame(width, height);
    DrawCameras(renderer, width, height);
}

void Renderer::OnDraw() {
    const int width = output_ ? output_->width() : Screen::width();
    const int height = output_ ? output_->height() : Screen::height();
    stats_.displays = static_cast<int>(displays_.size());
    PrepareFrame(width, height);

    // Visibility against every enabled camera, drawn or not.
    const std::vector<Camera*> cams = SortedCameras();
    std::vector<Rect2> views;
    views.reserve(cams.size());
    for (Camera* c : cams) views.push_back(c->ViewRect(width, height));
    struct Change {
        Ref<SceneObject> object;
        bool visible;
    };
    std::vector<Change> changes;
    for (size_t i = 0; i < displays_.size(); ++i) {
        Display* d = displays_[i];
        bool seen = false;
        if (hasBounds_[i]) {
            for (size_t k = 0; k < cams.size() && !seen; ++k) {
                seen = SeesLayer(*cams[k], d->gameObject().layer) && bounds_[i].Overlaps(views[k]);
            }
        }
        if (seen != d->visible_) {
            d->visible_ = seen;
            changes.push_back({Ref<SceneObject>(&d->gameObject()), seen});
        }
    }

    if (output_ && output_->sdlRenderer() && width > 0 && height > 0)
        DrawCameras(output_->sdlRenderer(), width, height);

    // After drawing, so handlers may switch displays and objects freely.
    for (const Change& ch : changes) {
        SceneObject* obj = ch.object.get();
        if (!obj || !obj->activeInHierarchy()) continue;
        std::vector<Ref<Component>> comps;
        comps.reserve(obj->components().size());
        for (const auto& c : obj->components()) comps.emplace_back(c.get());
        for (const Ref<Component>& c : comps) {
            // A handler may switch its own object off: the rest of it hears nothing more.
            if (!ch.object || !ch.object->activeInHierarchy()) break;
            Component* comp = c.get();
            if (!comp) continue;
            if (ch.visible) {
                comp->OnBecameVisible();
            } else {
                comp->OnBecameInvisible();
            }
        }
    }
}

}  // namespace cadence
