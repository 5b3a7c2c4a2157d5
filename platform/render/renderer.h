#pragma once
// The renderer: registries of enabled cameras and displays, draw lists per camera, visibility
// notices, and the hooks through which the interface layer draws over the world.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/types.h"

struct SDL_Renderer;

namespace cadence {

class Camera;
class Display;

/// The named sorting layers, back to front. Project configuration, process-wide, kept across
/// ResetProcess (set once at start-up, typically from content/config/sorting-layers.json).
/// "Default" is always present. A display naming an unknown layer sorts with "Default" (logged
/// once per name).
class SortingLayers {
  public:
    static void Set(std::vector<std::string> backToFront);
    static const std::vector<std::string>& Names();
    static int IndexOf(const std::string& name);
    /// Changes whenever the list is set.
    static uint64_t generation();
    /// {"version": 1, "layers": ["Background", ...]}; false with error naming the file and problem.
    static bool LoadFile(const std::filesystem::path& path, std::string& error);
};

/// Where frames are drawn: a window's renderer or an offscreen surface. width/height are the pixels
/// of the game's view (the 16:9 area of a letterboxed window).
class RenderOutput {
  public:
    virtual ~RenderOutput() = default;
    virtual SDL_Renderer* sdlRenderer() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

/// What an overlay draws into, in the same pixels as the world (origin top left).
struct OverlayTarget {
    SDL_Renderer* renderer;
    int width;
    int height;
};
using OverlayFn = std::function<void(const OverlayTarget&)>;

/// Engine system. OnDraw (frame step 7): works out which displays each enabled camera sees and
/// sends the visibility notices — always, with or without an output, so headless runs see the same
/// notices — and, when an output is set, draws: view cleared to the first camera's background, the
/// cameras in depth order, then the overlays by order. Presenting is the output owner's business.
class Renderer : public EngineSystem {
  public:
    /// The renderer of the current engine.
    static Renderer& Get();

    void OnDraw() override;

    void SetOutput(RenderOutput* output) { output_ = output; }
    RenderOutput* output() const { return output_; }

    /// Adds a drawing step run after the world each drawn frame, lowest order first (ties: the
    /// order added). Returns an id for RemoveOverlay.
    int AddOverlay(OverlayFn draw, int order = 0);
    void RemoveOverlay(int id);

    /// Draws the scene as it stands (no visibility notices, no frame step) into renderer, an output
    /// of width x height pixels. Screenshots use it.
    void RenderTo(SDL_Renderer* renderer, int width, int height);

    /// Builds camera's draw list for an output of width x height pixels: the displays it sees,
    /// sorted, as batched geometry. No SDL call.
    void BuildDrawList(const Camera& camera, int width, int height, DrawList& out);

    /// Enabled cameras in depth order (ties: the order enabled).
    std::vector<Camera*> SortedCameras() const;
    const std::vector<Display*>& displays() const { return displays_; }

    struct Stats {
        int displays = 0;  ///< enabled displays known
        int drawn = 0;     ///< display draws in the last drawn frame (summed over cameras)
        int batches = 0;   ///< SDL_RenderGeometry calls in the last drawn frame
        int vertices = 0;
    };
    const Stats& stats() const { return stats_; }

    // Used by Display and Camera.
    void Register(Display& display);
    void Unregister(Display& display);
    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);

  private:
    struct Item {
        Display* display;
        size_t frameIndex;
    };
    void PrepareFrame(int width, int height);
    void UpdateSortKeys();
    const Affine& WorldMatrix(const Transform& t);
    void Collect(const Camera& camera, const Rect2& view, std::vector<Item>& out) const;
    void DrawCameras(SDL_Renderer* renderer, int width, int height);

    std::vector<Display*> displays_;
    std::vector<Camera*> cameras_;
    struct Overlay {
        int id;
        int order;
        OverlayFn draw;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    RenderOutput* output_ = nullptr;
    Stats stats_;

    // Per-frame scratch, reused to keep allocation out of the frame.
    std::vector<Affine> matrices_;
    std::unordered_map<const Transform*, Affine> parentMatrices_;  // this frame's, shared by siblings
    std::vector<Rect2> bounds_;
    std::vector<uint8_t> hasBounds_;
    std::vector<Item> items_;
    // Every known display in drawing order (layer, order, farther z, picture, creation); sorted
    // again only when the set of displays or one of their keys changed.
    std::vector<Display*> sorted_;
    bool sortDirty_ = true;
    DrawList list_;
};

}  // namespace cadence
