#pragma once
// Animation clips: keyframed tracks on an object or its children, and timed operation calls.
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cadence {

/// Shape of the segment that leaves a key. Step holds the key's value until the next key.
enum class Ease { Linear, In, Out, InOut, Step };

/// Eased progress for t in 0..1 (In/Out quadratic, InOut cubic smoothstep).
float ApplyEase(Ease ease, float t);

/// What a track writes on its target object.
enum class TrackProperty {
    Position,  ///< local position in units (components x, y, z)
    Scale,     ///< local scale (x, y, z)
    Rotation,  ///< local z angle in degrees (one value)
    Active,    ///< the object's active switch (one value, on when >= 0.5; always stepped)
    Field,     ///< a field of a component, by registered type and field name
};

struct Keyframe {
    float time = 0;                ///< seconds from the clip's start
    std::array<float, 4> value{};  ///< the first `width` entries of the track are used
    Ease ease = Ease::Linear;      ///< shape of the segment from this key to the next
};

/// One animated property. Keys are in time order; before the first key the track holds the first
/// value, after the last key the last value.
struct AnimationTrack {
    std::string path;  ///< child path below the animated object ("" itself, "Panel/Title")
    TrackProperty property = TrackProperty::Position;
    std::string component;  ///< Field only: registered component type, e.g. "SpriteDisplay"
    std::string field;      ///< Field only: field name, e.g. "color"
    int first = 0;          ///< first component of the property written (position.y: 1, color.a: 3)
    int width = 1;          ///< number of components written, 1..4
    /// Values are offsets from the property's resting value (added; multiplied for scale and
    /// colours). The resting value is read when a clip of the controller first touches it.
    bool relative = false;
    std::vector<Keyframe> keys;

    /// Writes the track's value at time (seconds) into out[0..width).
    void Sample(float time, float* out) const;
};

/// Argument of an operation called by a clip event.
using EventArgument = std::variant<bool, int, float, std::string>;

/// Calls an operation of a component on the animated object (or a child) at a time of the clip.
struct ClipEvent {
    float time = 0;         ///< seconds from the clip's start, 0..length
    std::string path;       ///< child path, "" for the animated object itself
    std::string component;  ///< registered component type, e.g. "Boost"
    std::string operation;  ///< operation name, e.g. "Explosion"
    std::optional<EventArgument> argument;
};

struct AnimationClip {
    std::string name;
    float length = 0;  ///< seconds; a clip of length 0 is a pose
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<ClipEvent> events;  ///< in time order

    /// Time inside the clip for a time since it started playing (seconds): wraps when looping,
    /// holds at the end otherwise.
    float LocalTime(float playedSeconds) const;
};

}  // namespace cadence
