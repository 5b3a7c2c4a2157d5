#pragma once
// A component that writes every lifecycle call it gets into a shared journal.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace cadence::testing {

/// Id given to the next Recorder made (Awake runs inside AddComponent, before a caller could name it).
inline std::string& NextId() {
    static std::string id = "r";
    return id;
}

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public ComponentBase<Recorder> {
public:
    std::string id = NextId();
    Ref<SceneObject> other;  // a handle that instantiation must re-point
    int updates = 0;
    int fixedUpdates = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { Journal().push_back(id + "." + what); }
};

}  // namespace cadence::testing
