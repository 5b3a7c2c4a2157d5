#pragma once
// Textures: RGBA pixels held on the CPU, uploaded lazily to each SDL renderer that draws them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/types.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace cadence {

enum class TextureFilter { Linear, Nearest };

/// A picture the renderer can draw. Created from RGBA pixels (pictures drawn by code) or from a PNG
/// file; shared through std::shared_ptr by sprites and materials. The SDL texture for a renderer is
/// made on first use and dropped when either the Texture or that renderer goes away.
class Texture {
  public:
    /// From straight-alpha RGBA8 pixels, rows top to bottom (width * height * 4 bytes).
    /// Returns nullptr when the sizes do not match the byte count or are not positive.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = {});
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba,
                                               std::string name = {});
    static std::shared_ptr<Texture> FromBitmap(Bitmap bitmap, std::string name = {});
    /// A width x height texture of one colour (placeholders, flat backgrounds).
    static std::shared_ptr<Texture> Solid(int width, int height, Color color, std::string name = {});
    /// Loads a PNG (or any format stb_image reads); nullptr with error naming the path on failure.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path, std::string& error);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    /// Creation order within the process (draw order groups equal-sorted displays by picture).
    uint64_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Every pixel has alpha 255.
    bool opaque() const { return opaque_; }
    /// Replaces the pixels (same size or new size); every renderer re-uploads on next use.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);

    TextureFilter filter = TextureFilter::Linear;

    /// The SDL texture of this picture for renderer (created or refreshed on demand); nullptr when
    /// SDL cannot make it (the error is logged once).
    SDL_Texture* Get(SDL_Renderer* renderer);

    /// Drops every SDL texture made for renderer; call before destroying that renderer.
    static void ForgetRenderer(SDL_Renderer* renderer);

  private:
    Texture() = default;
    struct Upload {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        uint64_t version;
    };
    std::string name_;
    uint64_t id_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    bool opaque_ = false;
    std::vector<Upload> uploads_;
    bool reportedError_ = false;
};

}  // namespace cadence
