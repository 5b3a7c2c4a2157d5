/*
 * Keeps pictures as RGBA bytes in memory and uploads them to SDL on demand, one upload per
 * renderer. The factories end in the vector form of FromPixels, which checks the size and
 * registers the texture in a process-wide list. SetPixels only raises a version number; Get
 * compares it with the upload's and refreshes when they differ. ForgetRenderer walks the list and
 * must run before a renderer is destroyed.
 */
#include "platform/render/texture.h"

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace cadence {

Color32 Color32::From(Color c) {
    // Clamps, then adds a half so the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

namespace {
// Every live texture, so that a renderer about to be destroyed can take its uploads back.
// Never destroyed: textures held by statics may outlive any ordinary static.
std::vector<Texture*>& LiveTextures() {
    static auto* live = new std::vector<Texture*>();
    return *live;
}
bool AllOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    // The buffer must hold exactly four bytes per pixel; a 2x2 picture needs 16. Anything else
    // yields null.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    static uint64_t nextId = 0;
    std::shared_ptr<Texture> t(new Texture());
    t->id_ = ++nextId;
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->opaque_ = AllOpaque(t->pixels_);
    // The list holds a plain pointer and does not keep the texture alive; the destructor takes it
    // out again.
    LiveTextures().push_back(t.get());
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba, std::string name) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    return FromPixels(width, height,
                      std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4),
                      std::move(name));
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap bitmap, std::string name) {
    return FromPixels(bitmap.width, bitmap.height, std::move(bitmap.pixels), std::move(name));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    Color32 c = Color32::From(color);
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return FromPixels(width, height, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image expand any format to RGBA, whatever channel count it reports in
    // n.
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read picture '" + path.string() + "': " + (why ? why : "unknown error");
        return nullptr;
    }
    auto t = FromPixels(w, h, data, path.filename().string());
    // FromPixels has copied the bytes by now, so the decoder's buffer can go whether or not it
    // succeeded.
    stbi_image_free(data);
    if (!t) error = "picture '" + path.string() + "' has no pixels";
    return t;
}

Texture::~Texture() {
    // Each upload's renderer must still exist here, which is why ForgetRenderer removes entries
    // before a renderer goes.
    for (const Upload& u : uploads_) SDL_DestroyTexture(u.texture);
    std::erase(LiveTextures(), this);
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    opaque_ = AllOpaque(pixels_);
    // Marks every existing upload as stale; no SDL call happens until the next Get. Rejected input
    // returns earlier and changes nothing.
    ++version_;
    return true;
}

// Returns the upload for this renderer, creating or refreshing it as needed, or null on failure.
// The Texture keeps ownership, and the pointer may be replaced after SetPixels, so callers should
// ask again rather than store it.
SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    Upload* up = nullptr;
    for (Upload& u : uploads_) {
        if (u.renderer == renderer) up = &u;
    }
    if (up && up->version == version_) return up->texture;
    if (up) {
        int w = 0, h = 0;
        SDL_QueryTexture(up->texture, nullptr, nullptr, &w, &h);
        // Same size: overwrite the upload in place. A changed size or a failed update falls
        // through to destroying and recreating it.
        if (w == width_ && h == height_ &&
            SDL_UpdateTexture(up->texture, nullptr, pixels_.data(), width_ * 4) == 0) {
            up->version = version_;
            return up->texture;
        }
        SDL_DestroyTexture(up->texture);
        std::erase_if(uploads_, [&](const Upload& u) { return u.renderer == renderer; });
        // Erasing from uploads_ invalidates pointers into it.
        up = nullptr;
    }
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!tex || SDL_UpdateTexture(tex, nullptr, pixels_.data(), width_ * 4) != 0) {
        // Logged once per texture, since a failing upload would otherwise repeat the message at
        // every Get.
        if (!reportedError_) {
            Log::Error("texture '" + name_ + "' (" + std::to_string(width_) + "x" + std::to_string(height_) +
                       ") cannot be uploaded: " + SDL_GetError());
            reportedError_ = true;
        }
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex,
                            filter == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    uploads_.push_back({renderer, tex, version_});
    return tex;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer) {
    // Textures stay usable afterwards: their pixels remain in memory, so Get can upload them to
    // another renderer.
    for (Texture* t : LiveTextures()) {
        std::erase_if(t->uploads_, [&](const Upload& u) {
            if (u.renderer != renderer) return false;
            SDL_DestroyTexture(u.texture);
            return true;
        });
    }
}

}  // namespace cadence
