#pragma once
// The editor's grid, drawn in the world under the placed objects: faint half-unit lines (the
// placement snap), stronger whole-unit lines, the ground line, and the beat lines of the level's
// tempo (every bar brighter), so an author places pieces on the music.
#include <memory>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/types.h"

namespace cadence {

class Camera;
class MeshDisplay;
struct Mesh;

class EditorGrid : public ComponentBase<EditorGrid> {
  public:
    CADENCE_TYPE(EditorGrid);
    Ref<Camera> camera;
    float tempo = 120;     ///< beats per minute of the level's track
    float speed = 10;      ///< run speed, units per second: one beat is 60 * speed / tempo units
    float startX = 0;      ///< where beat 0 stands
    int beatsPerBar = 4;

    void Awake() override;
    /// Rebuilds the lines when the camera's view changed.
    void LateUpdate() override;

    /// Units between two beat lines.
    float BeatLength() const;
    /// Number of beat lines in the current mesh (tests).
    int beatLineCount() const { return beatLines_; }

  private:
    void Rebuild(const Rect2& view);
    Ref<MeshDisplay> display_;
    std::shared_ptr<Mesh> mesh_;
    Rect2 built_{};
    bool hasBuilt_ = false;
    int beatLines_ = 0;
};

}  // namespace cadence
