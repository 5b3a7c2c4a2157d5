/*
 * Keeps the sorting-layer table and the registry of displays, cameras and overlays, and turns them
 * into each frame's picture. A frame first computes world matrices and bounds by registry index,
 * then sort keys, then a culled list for each camera that fills a draw list and goes to SDL, with
 * overlays last. These steps share the matrices, bounds and sorted list, so displays must not be
 * registered or unregistered between the first step and the last camera. Visibility changes are
 * gathered before drawing and reported after it.
 */
#include "platform/render/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"

namespace cadence {

// ---- SortingLayers ------------------------------------------------------------------------

namespace {
// A name's position in names is its drawing index, back to front. generation tells displays when
// an index they cached has gone stale.
struct LayerTable {
    std::vector<std::string> names{"Default"};
    std::set<std::string> reported;
    uint64_t generation = 1;
};
LayerTable& Layers() {
    static LayerTable table;
    return table;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> backToFront) {
    // "Default" must exist because unknown names fall back to it; when the list leaves it out, it
    // becomes the rearmost layer.
    if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end()) {
        backToFront.insert(backToFront.begin(), "Default");
    }
    Layers().names = std::move(backToFront);
    // Names reported against the old list may be logged once more against the new one.
    Layers().reported.clear();
    ++Layers().generation;
}

uint64_t SortingLayers::generation() {
    return Layers().generation;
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
    // insert reports true only for a new name, so an unknown layer is logged once and not on each
    // look-up.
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
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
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
    // Reached only when the whole list has passed, so a rejected file leaves the current layers as
    // they were.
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
    sortDirty_ = true;
}

void Renderer::Unregister(Display& d) {
    if (d.slot_.renderer != this) return;
    // Swap-remove: drawing order comes from the sort keys, not from this list.
    const size_t i = d.slot_.index;
    // Removing index 1 of 4 moves the display at 3 into 1, and its slot must follow because
    // Collect finds matrices and bounds through it. Removing the last display just assigns it to
    // itself.
    displays_[i] = displays_.back();
    displays_[i]->slot_.index = i;
    displays_.pop_back();
    d.slot_.renderer = nullptr;
    d.visible_ = false;
    // sorted_ still holds the removed pointer; the flag has it rebuilt before the next use.
    sortDirty_ = true;
}

void Renderer::RegisterCamera(Camera& c) {
    if (c.slot_.renderer) return;
    c.slot_.renderer = this;
    cameras_.push_back(&c);
}

void Renderer::UnregisterCamera(Camera& c) {
    if (c.slot_.renderer != this) return;
    // Unlike the displays, cameras keep their order here, since it decides between cameras of
    // equal depth.
    std::erase(cameras_, &c);
    c.slot_.renderer = nullptr;
}

std::vector<Camera*> Renderer::SortedCameras() const {
    std::vector<Camera*> out = cameras_;
    // Lower depth is drawn first; the stable sort leaves equal depths in registration order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Renderer::AddOverlay(OverlayFn draw, int order) {
    const int id = nextOverlayId_++;
    Overlay o{id, order, std::move(draw)};
    // upper_bound places a new overlay after those of equal order, so among equals the latest is
    // drawn on top.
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
    // Layers outside 0..31 have no bit in the mask and are seen by every camera. Testing the range
    // first also avoids an undefined shift.
    return layer < 0 || layer > 31 || ((c.cullingMask >> layer) & 1);
}

// Orders floats as unsigned integers, largest (farthest) z first.
uint64_t ZKey(float z) {
    uint32_t bits;
    std::memcpy(&bits, &z, sizeof bits);
    // Negative floats grow in magnitude as their bits rise, so they are inverted; the others only
    // get the top bit. 1.0 (0x3f800000) becomes 0xbf800000 and returns 0x407fffff, while -1.0
    // returns 0xbf800000, so z = 1 sorts before z = -1.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);  // ascending as unsigned
    return static_cast<uint32_t>(~bits);                         // then flipped: descending
}
}  // namespace

namespace {
// The transform's local matrix; unrotated and z-only-rotated transforms (nearly all of a 2D scene)
// skip the quaternion.
Affine LocalMatrix(const Transform& t) {
    const Vec3 e = t.localEulerAngles(), s = t.localScale(), p = t.localPosition();
    if (e.x != 0 || e.y != 0) return Affine::TRS(p, Quat::FromEuler(e), s);
    float c = 1, sn = 0;
    if (e.z != 0) {
        const float r = e.z * kDeg2Rad;
        c = std::cos(r);
        sn = std::sin(r);
    }
    Affine a;
    // Each rotation column is multiplied by its axis scale, so scale applies before rotation. With
    // 90 degrees and s.x = 2 the first column is about (0, 2): the local x axis points up at twice
    // its length.
    a.m[0][0] = c * s.x, a.m[0][1] = -sn * s.y, a.m[0][2] = 0, a.m[0][3] = p.x;
    a.m[1][0] = sn * s.x, a.m[1][1] = c * s.y, a.m[1][2] = 0, a.m[1][3] = p.y;
    a.m[2][0] = 0, a.m[2][1] = 0, a.m[2][2] = s.z, a.m[2][3] = p.z;
    return a;
}
}  // namespace

const Affine& Renderer::WorldMatrix(const Transform& t) {
    // Siblings share their ancestors' matrices through this cache. Entries hold for one frame
    // only, as PrepareFrame clears them before transforms are read again.
    auto it = parentMatrices_.find(&t);
    if (it != parentMatrices_.end()) return it->second;
    Affine m = LocalMatrix(t);
    if (const Transform* p = t.parent()) m = WorldMatrix(*p) * m;
    return parentMatrices_.emplace(&t, m).first->second;
}

void Renderer::PrepareFrame(int /*width*/, int /*height*/) {
    const size_t n = displays_.size();
    // The three arrays run parallel to displays_, so index i means the same display in each of
    // them.
    matrices_.resize(n);
    bounds_.resize(n);
    hasBounds_.resize(n);
    parentMatrices_.clear();
    for (size_t i = 0; i < n; ++i) {
        Display* d = displays_[i];
        const Transform& t = d->transform();
        matrices_[i] = t.parent() ? WorldMatrix(*t.parent()) * LocalMatrix(t) : LocalMatrix(t);
        hasBounds_[i] = d->WorldBounds(matrices_[i], bounds_[i]) ? 1 : 0;
    }
}

void Renderer::UpdateSortKeys() {
    const uint64_t generation = SortingLayers::generation();
    for (size_t i = 0; i < displays_.size(); ++i) {
        Display* d = displays_[i];
        // The name look-up is repeated only when the layer list or this display's own layer name
        // has changed.
        if (d->cachedLayerGeneration_ != generation || d->cachedLayerName_ != d->sortingLayer) {
            d->cachedLayerIndex_ = SortingLayers::IndexOf(d->sortingLayer);
            d->cachedLayerName_ = d->sortingLayer;
            d->cachedLayerGeneration_ = generation;
        }
        const auto layer = static_cast<uint64_t>(d->cachedLayerIndex_);
        // Flipping the sign bit makes signed order compare correctly as unsigned: -1 becomes
        // 0x7fffffff and 0 becomes 0x80000000.
        const auto order = static_cast<uint64_t>(static_cast<uint32_t>(d->sortingOrder) ^ 0x80000000u);
        const Texture* tex = d->BatchTexture();
        const uint64_t key = (layer << 32) | order;
        // Within one layer and order, farther z comes first, then the texture id. Displays at the
        // same z that share a texture thus end up side by side, where the draw list can keep them
        // in one batch.
        const uint64_t key2 = (ZKey(matrices_[i].m[2][3]) << 32) | ((tex ? tex->id() : 0) & 0xffffffffu);
        if (key != d->sortKey_ || key2 != d->sortKey2_) {
            d->sortKey_ = key;
            d->sortKey2_ = key2;
            sortDirty_ = true;
        }
    }
    // Nothing registered, removed or re-keyed means the previous order still holds and the sort is
    // skipped.
    if (!sortDirty_) return;
    sorted_ = displays_;
    std::sort(sorted_.begin(), sorted_.end(), [](const Display* a, const Display* b) {
        if (a->sortKey_ != b->sortKey_) return a->sortKey_ < b->sortKey_;
        if (a->sortKey2_ != b->sortKey2_) return a->sortKey2_ < b->sortKey2_;
        // std::sort does not preserve the order of equal elements, so the serial settles ties and
        // keeps overlapping displays from swapping between sorts.
        return a->serial_ < b->serial_;
    });
    sortDirty_ = false;
}

// Relies on PrepareFrame and UpdateSortKeys having run for the current registry. Walking sorted_
// keeps the drawing order, while the slot index leads back to the per-frame arrays.
void Renderer::Collect(const Camera& camera, const Rect2& view, std::vector<Item>& out) const {
    out.clear();
    for (Display* d : sorted_) {
        const size_t i = d->slot_.index;
        if (!hasBounds_[i] || !bounds_[i].Overlaps(view)) continue;
        if (!SeesLayer(camera, d->gameObject().layer)) continue;
        out.push_back({d, i});
    }
}

// Does the frame's work for one camera and leaves the geometry in out without sending it to SDL.
// The previous contents of out are discarded.
void Renderer::BuildDrawList(const Camera& camera, int width, int height, DrawList& out) {
    PrepareFrame(width, height);
    UpdateSortKeys();
    const Rect2 view = camera.ViewRect(width, height);
    Collect(camera, view, items_);
    out.Clear();
    DrawContext ctx(out, view, width, height);
    for (const Item& it : items_) it.display->Draw(ctx, matrices_[it.frameIndex]);
}

void Renderer::DrawCameras(SDL_Renderer* r, int width, int height) {
    stats_.drawn = stats_.batches = stats_.vertices = 0;
    const std::vector<Camera*> cams = SortedCameras();
    UpdateSortKeys();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    // Only the camera with the lowest depth supplies the background; the others draw over what is
    // already there. Without cameras the view is black.
    const Color32 bg = cams.empty() ? Color32{0, 0, 0, 255} : Color32::From(cams.front()->backgroundColor);
    // Clearing covers the whole target: when the view fills it, clear straight to the background;
    // otherwise clear the bars black and fill the view.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    // Compares the scaled view with the real output: 1280 wide at scale 1.5 gives 1920 and fills a
    // 1920 output. Rounding absorbs small errors in the scale.
    const bool fills = std::lround(static_cast<float>(width) * scaleX) == outW &&
                       std::lround(static_cast<float>(height) * scaleY) == outH;
    if (fills) {
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(r);
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        const SDL_Rect all{0, 0, width, height};
        SDL_RenderFillRect(r, &all);
    }
    for (Camera* cam : cams) {
        const Rect2 view = cam->ViewRect(width, height);
        Collect(*cam, view, items_);
        // One list serves all cameras, so it must be submitted before the next camera clears it.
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
            // An overlay drawn earlier in this loop may have removed this one.
            if (it == overlays_.end()) continue;
            OverlayFn fn = it->draw;  // the overlay may remove itself while it runs
            // Set again for each overlay, since the one before may have left another blend mode.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            fn(target);
        }
    }
}

void Renderer::RenderTo(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return;
    // The caller's size may differ from the usual output, but matrices and bounds are in world
    // units and do not depend on it.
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
        // A Ref and not a plain pointer, because an earlier handler may destroy the object before
        // its turn comes.
        Ref<SceneObject> object;
        bool visible;
    };
    std::vector<Change> changes;
    for (size_t i = 0; i < displays_.size(); ++i) {
        Display* d = displays_[i];
        bool seen = false;
        if (hasBounds_[i]) {
            // Being seen by one camera is enough, so the search ends at the first hit.
            for (size_t k = 0; k < cams.size() && !seen; ++k) {
                seen = SeesLayer(*cams[k], d->gameObject().layer) && bounds_[i].Overlaps(views[k]);
            }
        }
        // visible_ holds the last reported state and starts false at registration: a new display
        // in view reports becoming visible, and one that has never been seen reports nothing.
        if (seen != d->visible_) {
            d->visible_ = seen;
            changes.push_back({Ref<SceneObject>(&d->gameObject()), seen});
        }
    }

    // Visibility above is updated even when the picture is skipped, so the callbacks do not depend
    // on drawing.
    if (output_ && output_->sdlRenderer() && width > 0 && height > 0 && !Engine::Current().catchingUp())
        DrawCameras(output_->sdlRenderer(), width, height);

    // After drawing, so handlers may switch displays and objects freely.
    for (const Change& ch : changes) {
        SceneObject* obj = ch.object.get();
        // Objects destroyed or switched off since the check get no call, though visible_ has
        // already changed.
        if (!obj || !obj->activeInHierarchy()) continue;
        // Handlers may add or remove components, so the loop walks a copied list of references and
        // skips those that have gone.
        std::vector<Ref<Component>> comps;
        comps.reserve(obj->components().size());
        for (const auto& c : obj->components()) comps.emplace_back(c.get());
        for (const Ref<Component>& c : comps) {
            // A handler may switch its own object off: the rest of it hears nothing more.
            if (!ch.object || !ch.object->activeInHierarchy()) break;
            Component* comp = c.get();
            if (!comp) continue;
            if (ch.visible) {
                Engine::Call(*comp, "OnBecameVisible", [&] { comp->OnBecameVisible(); });
            } else {
                Engine::Call(*comp, "OnBecameInvisible", [&] { comp->OnBecameInvisible(); });
            }
        }
    }
}

}  // namespace cadence
