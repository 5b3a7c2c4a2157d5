#pragma once
// Frames to pictures: offscreen software rendering and PNG files.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/types.h"

struct SDL_Surface;

namespace cadence {

/// An RGBA surface with SDL's software renderer on it: needs no display and gives the same bytes
/// for the same scene run after run.
class OffscreenTarget : public RenderOutput {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget() override;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// False when SDL could not make the surface or renderer (error() says why).
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    SDL_Renderer* sdlRenderer() override { return renderer_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    /// The surface's pixels as RGBA8, rows top to bottom.
    Bitmap Read() const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

/// Renders the current engine's scene (cameras, displays, overlays) at width x height pixels with
/// the software renderer. False with error when SDL fails. Set Screen::SetSize to the same size
/// first when the scene's layout depends on the screen.
bool RenderScene(int width, int height, Bitmap& out, std::string& error);

/// PNG bytes of the picture (deterministic: the same pixels give the same bytes).
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
/// Writes the picture as PNG; false with error naming the path.
bool WritePng(const Bitmap& bitmap, const std::filesystem::path& path, std::string& error);
/// Reads a PNG (any picture stb_image reads) as RGBA8; false with error naming the path.
bool ReadPng(const std::filesystem::path& path, Bitmap& out, std::string& error);

/// RenderScene then WritePng.
bool SaveScreenshot(const std::filesystem::path& path, int width, int height, std::string& error);

}  // namespace cadence
