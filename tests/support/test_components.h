#pragma once
// Small component and record types that exercise every kind of field the content files carry.
#include <memory>
#include <string>
#include <vector>

#include "platform/content/registry.h"

namespace cadence::testing {

enum class Mode { Run = 0, Fly = 1, Spider = 2 };
CADENCE_ENUM(Mode, {"Run", 0}, {"Fly", 1}, {"Spider", 2});

struct ShakeData {
    CADENCE_TYPE(ShakeData);
    float power = 0;
    float duration = 0;
    Vec2 triggerPosition;
};

/// An asset record read field by field.
struct Palette {
    CADENCE_TYPE(Palette);
    std::string title;
    std::vector<Color> colors;
    std::shared_ptr<const Palette> next;
};

/// An asset with a hand-written loader.
struct Picture {
    std::string source;
    int size = 0;
};

/// Every kind of field, and operations for event bindings.
class Mover : public ComponentBase<Mover> {
  public:
    CADENCE_TYPE(Mover);
    int count = 0;
    float speed = 1.5f;
    bool loop = false;
    std::string label = "mover";
    Mode mode = Mode::Run;
    Vec2 offset{0, 0};
    Vec3 target{0, 0, 0};
    Color tint = Color::White();
    std::vector<float> steps;
    std::vector<ShakeData> shakes;
    Ref<SceneObject> follow;
    Ref<Transform> anchor;
    Ref<Mover> partner;
    std::vector<Ref<SceneObject>> group;
    std::shared_ptr<const Palette> palette;
    std::shared_ptr<Picture> picture;
    TemplateRef spawn;
    Event onDone;

    // Seen at Awake: references are set before any lifecycle call.
    bool awakeSawFollow = false;
    int awakeCalls = 0;
    void Awake() override {
        ++awakeCalls;
        awakeSawFollow = static_cast<bool>(follow);
    }

    void Count() { ++count; }
    void SetSpeed(float s) { speed = s; }
    void SetLabel(const std::string& s) { label = s; }
    void SetLoop(bool b) { loop = b; }
    void Add(int n) { count += n; }
};

/// An abstract base declaring fields, and a type deriving from it.
class Trigger : public Component {
  public:
    CADENCE_TYPE(Trigger);
    float triggerDistance = 0;
    virtual void Fire() = 0;
};

class PulseTrigger : public ComponentBase<PulseTrigger, Trigger> {
  public:
    CADENCE_TYPE(PulseTrigger);
    int pulses = 0;
    int fired = 0;
    void Fire() override { ++fired; }
};

/// A second, plain type (several per object, references by index).
class Marker : public ComponentBase<Marker> {
  public:
    CADENCE_TYPE(Marker);
    int value = 0;
    void Bump() { ++value; }
};

/// The registry of the test types (built once per process).
const Registry& TestRegistry();
/// Registers the test asset types (idempotent).
void RegisterTestAssets();

}  // namespace cadence::testing
