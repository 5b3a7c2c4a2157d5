/*
 * Renders the scene into an SDL surface in memory and moves pictures between Bitmaps and PNG data.
 * A screenshot passes from RenderScene, which draws through an OffscreenTarget and copies its
 * pixels out, to WritePng, which encodes them in memory before opening the file. Failures come
 * back as false with an error text, except in EncodePng, where empty bytes are the sign.
 */
#include "platform/render/screenshot.h"

#include <SDL2/SDL.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <fstream>

namespace cadence {

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        error_ =
            "offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive";
        return;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, which lets Read copy rows
    // without converting them.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = std::string("cannot make an offscreen surface: ") + SDL_GetError();
        return;
    }
    // If this fails the surface stays allocated and ok() is false; the destructor frees the two
    // independently.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
}

OffscreenTarget::~OffscreenTarget() {
    if (renderer_) {
        // Destroying an SDL renderer also destroys its textures, so cached uploads must be dropped
        // first or they would dangle. The surface goes last because the renderer draws into it.
        Texture::ForgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

Bitmap OffscreenTarget::Read() const {
    Bitmap out;
    if (!renderer_) return out;
    // SDL queues draw commands; without the flush the surface could still lack the latest ones.
    SDL_RenderFlush(renderer_);
    out = Bitmap(width_, height_);
    const auto* src = static_cast<const uint8_t*>(surface_->pixels);
    // Copied row by row because the surface's pitch may exceed width * 4 bytes, while the Bitmap's
    // rows are tightly packed.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&out.pixels[static_cast<size_t>(y) * width_ * 4],
                    src + static_cast<size_t>(y) * surface_->pitch, static_cast<size_t>(width_) * 4);
    }
    return out;
}

bool RenderScene(int width, int height, Bitmap& out, std::string& error) {
    OffscreenTarget target(width, height);
    if (!target.ok()) {
        error = target.error();
        return false;
    }
    Renderer::Get().RenderTo(target.sdlRenderer(), width, height);
    out = target.Read();
    return true;
}

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
    std::vector<uint8_t> bytes;
    if (bitmap.Empty()) return bytes;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            const auto* p = static_cast<const uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &bytes, bitmap.width, bitmap.height, 4, bitmap.pixels.data(), bitmap.width * 4);
    return bytes;
}

bool WritePng(const Bitmap& bitmap, const std::filesystem::path& path, std::string& error) {
    if (bitmap.Empty()) {
        error = "cannot write '" + path.string() + "': the picture is empty";
        return false;
    }
    const std::vector<uint8_t> bytes = EncodePng(bitmap);
    // EncodePng reports failure only through empty bytes. Checking here, before the file is
    // opened, leaves an existing file untouched.
    if (bytes.empty()) {
        error = "cannot encode '" + path.string() + "' as PNG";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so the one check below covers a failed open, write or flush.
    out.close();
    if (!out) {
        error = "cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& path, Bitmap& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "cannot read picture '" + path.string() + "': " + (why ? why : "unknown error");
        return false;
    }
    out = Bitmap(w, h);
    std::memcpy(out.pixels.data(), data, out.pixels.size());
    stbi_image_free(data);
    return true;
}

bool SaveScreenshot(const std::filesystem::path& path, int width, int height, std::string& error) {
    Bitmap frame;
    // A failed render short-circuits, so the file is not touched.
    return RenderScene(width, height, frame, error) && WritePng(frame, path, error);
}

}  // namespace cadence
