/*
 * Turns JSON into animation clips and controller state machines, checking names, types and ranges
 * while it reads. Parsing goes from the record down to tracks, keys, events, states and
 * transitions, and each step hands on a `where` path such as "tracks[0].keys[2].time" for
 * messages. A broken rule throws FormatError, which abandons the parse, so no half-built result is
 * returned. Guarded catches it for text passed in directly and gives back null with an error
 * string; the callbacks in RegisterAnimAssets pass the faulty node to the asset store. Clips
 * outside a controller's record come through a ClipResolver, which lets one parser serve both the
 * store and plain files.
 */
#include "platform/anim/anim_format.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/content/assets.h"

namespace cadence {

namespace {

using Json = nlohmann::ordered_json;

// `node` is the value at fault: the asset store turns it into a line of the file.
struct FormatError : std::runtime_error {
    // Keeps a pointer to the faulty value and no copy, so the document must still exist where
    // `node` is read.
    FormatError(const Json& at, const std::string& where, const std::string& what)
        : std::runtime_error(where.empty() ? what : where + ": " + what), node(&at), reason(what) {}
    const Json* node;
    std::string reason;  // without the place, which the asset store names itself
};

// The attribute lets a function such as ParseArgument end in Fail without a return statement, and
// lets a variable stay unset on the branch that fails.
[[noreturn]] void Fail(const Json& node, const std::string& where, const std::string& what) {
    throw FormatError(node, where, what);
}

std::string Text(float v) {
    // A stream writes 1.5 as "1.5", where std::to_string would give "1.500000" in the message.
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string Key(const std::string& where, const std::string& key) {
    // An empty `where` stands for the root of the record, so a root key reads "length" and not
    // ".length", while a nested one reads "tracks[0].path".
    return where.empty() ? key : where + "." + key;
}
std::string Index(const std::string& where, size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

const Json& Object(const Json& j, const std::string& where) {
    if (!j.is_object()) Fail(j, where, "expected an object");
    return j;
}

// Authored records are small and hand-written: a misspelt key is an error, not a silent default.
void OnlyKeys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    // A key added to the format must also join the list at the call, or records that use it are
    // refused here.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        if (!known) Fail(it.value(), Key(where, it.key()), "unknown key");
    }
}

const Json* Optional(const Json& j, const char* key) {
    auto it = j.find(key);
    // An explicit null in the file counts as present: the pointer leads to the null value, which
    // then fails the type check of the caller. The pointer leads into `j` and is valid only as
    // long as that is.
    return it == j.end() ? nullptr : &*it;
}

const Json& Required(const Json& j, const std::string& where, const char* key) {
    const Json* v = Optional(j, key);
    // A missing key has no value of its own to point at, so the enclosing object is reported.
    if (!v) Fail(j, where, std::string("missing \"") + key + "\"");
    return *v;
}

std::string String(const Json& j, const std::string& where) {
    if (!j.is_string()) Fail(j, where, "expected a string");
    return j.get<std::string>();
}

float Number(const Json& j, const std::string& where) {
    // Integers pass this test as well, so a time may be written 1 or 1.0.
    if (!j.is_number()) Fail(j, where, "expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d)) Fail(j, where, "expected a finite number");
    return static_cast<float>(d);
}

bool Bool(const Json& j, const std::string& where) {
    if (!j.is_boolean()) Fail(j, where, "expected true or false");
    return j.get<bool>();
}

const Json& Array(const Json& j, const std::string& where) {
    if (!j.is_array()) Fail(j, where, "expected an array");
    return j;
}

// Records carry their type and format version, as every asset record does.
void CheckHeader(const Json& j, const char* type) {
    // The type is compared before the version, so a record of the wrong kind is reported as that
    // and not by its version number.
    const Json& t = Required(j, "", "type");
    std::string got = String(t, "type");
    if (got != type) Fail(t, "type", "is \"" + got + "\", expected \"" + type + "\"");
    const Json& v = Required(j, "", "format");
    // Only a number written as an integer passes; both "1" and 1.0 are refused.
    if (!v.is_number_integer()) Fail(v, "format", "expected the format version, an integer");
    int version = v.get<int>();
    if (version < 1) Fail(v, "format", "must be 1 or more");
    if (version > kAnimationFormatVersion) {
        Fail(v, "format",
             std::to_string(version) + " is newer than this build reads (" +
                 std::to_string(kAnimationFormatVersion) + ")");
    }
    // Version 1 is the first; upgrade steps from older versions go here.
}

Ease ParseEase(const Json& j, const std::string& where) {
    // Names match exactly, so "InOut" is refused. The list in the message below has to grow
    // together with this map.
    static const std::map<std::string, Ease> names = {{"linear", Ease::Linear},
                                                      {"in", Ease::In},
                                                      {"out", Ease::Out},
                                                      {"inOut", Ease::InOut},
                                                      {"step", Ease::Step}};
    std::string s = String(j, where);
    auto it = names.find(s);
    if (it == names.end()) Fail(j, where, "unknown ease \"" + s + "\" (linear, in, out, inOut, step)");
    return it->second;
}

// "position", "position.y", "scale", "rotation", "active"; or a component field "color", "color.a".
void ParseTarget(const Json& j, const std::string& where, AnimationTrack& track, int& fullWidth) {
    // Fills the target in `track` and hands the width rule back through `fullWidth`: the largest
    // count of numbers per key, or -1 when a suffix picks a single component. The keys are not
    // read yet, so ParseTrack applies the rule later. "scale" gives first 0 and fullWidth 3;
    // "position.y" gives first 1 and fullWidth -1.
    const Json* property = Optional(j, "property");
    const Json* component = Optional(j, "component");
    const Json* field = Optional(j, "field");
    std::string name;
    if (property) {
        // Either one of the two beside "property" is already an error, even though a component
        // track needs both.
        if (component || field)
            Fail(j, where, "a track has either \"property\" or \"component\" and \"field\"");
        name = String(*property, Key(where, "property"));
    } else {
        if (!component || !field)
            Fail(j, where, "a track needs \"property\", or \"component\" and \"field\"");
        track.property = TrackProperty::Field;
        track.component = String(*component, Key(where, "component"));
        name = String(*field, Key(where, "field"));
        if (track.component.empty()) Fail(*component, Key(where, "component"), "is empty");
    }
    std::string base = name;
    std::string part;
    // Only the first dot splits the name, so "color.a.b" yields the part "a.b", which names no
    // component and is refused below.
    if (auto dot = name.find('.'); dot != std::string::npos) {
        base = name.substr(0, dot);
        part = name.substr(dot + 1);
    }
    const std::string at = Key(where, property ? "property" : "field");
    if (base.empty()) Fail(property ? *property : *field, at, "is empty");
    if (property) {
        static const std::map<std::string, std::pair<TrackProperty, int>> props = {
            {"position", {TrackProperty::Position, 3}},
            {"scale", {TrackProperty::Scale, 3}},
            {"rotation", {TrackProperty::Rotation, 1}},
            {"active", {TrackProperty::Active, 1}}};
        auto it = props.find(base);
        if (it == props.end())
            Fail(property ? *property : *field, at,
                 "unknown property \"" + base + "\" (position, scale, rotation, active)");
        track.property = it->second.first;
        fullWidth = it->second.second;
    } else {
        track.field = base;
        fullWidth = 4;  // checked against the real field when the clip is bound
    }
    track.first = 0;
    if (!part.empty()) {
        // The two letter sets share indices, so "position.g" means the same as "position.y". Index
        // 3 exists only as "a" and passes only where the full width is 4, so "position.a" fails.
        static const std::map<std::string, int> parts = {{"x", 0}, {"y", 1}, {"z", 2}, {"r", 0},
                                                         {"g", 1}, {"b", 2}, {"a", 3}};
        auto it = parts.find(part);
        // Width 1 needs its own test: "rotation.x" has index 0, which the range check alone would
        // let through.
        if (it == parts.end() || fullWidth == 1 || it->second >= fullWidth) {
            Fail(property ? *property : *field, at,
                 "\"" + name + "\" names no component of \"" + base + "\"");
        }
        track.first = it->second;
        fullWidth = -1;  // exactly one value
    }
}

AnimationTrack ParseTrack(const Json& j, const std::string& where, float length) {
    Object(j, where);
    OnlyKeys(j, where, {"path", "property", "component", "field", "relative", "keys"});
    AnimationTrack track;
    if (const Json* p = Optional(j, "path")) track.path = String(*p, Key(where, "path"));
    // An empty path is accepted, and testing for it first keeps front() and back() off an empty
    // string. The slashes refused here would each produce an empty name in the path.
    if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/' ||
                                track.path.find("//") != std::string::npos)) {
        Fail(j.at("path"), Key(where, "path"),
             "\"" + track.path + "\" is not a child path like \"Panel/Title\"");
    }
    int fullWidth = 0;
    ParseTarget(j, where, track, fullWidth);
    if (const Json* r = Optional(j, "relative")) track.relative = Bool(*r, Key(where, "relative"));
    if (track.relative && track.property == TrackProperty::Active)
        Fail(j.at("relative"), Key(where, "relative"), "not for \"active\"");

    const std::string keysAt = Key(where, "keys");
    const Json& keys = Array(Required(j, where, "keys"), where);
    // The first key sets the width of the track, so a track without keys would have none.
    if (keys.empty()) Fail(keys, keysAt, "needs at least one key");
    int width = 0;
    float previous = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = Index(keysAt, i);
        const Json& k = Object(keys[i], at);
        OnlyKeys(k, at, {"time", "value", "ease"});
        Keyframe key;
        key.time = Number(Required(k, at, "time"), Key(at, "time"));
        // Both ends are allowed: in a clip of 2 s, keys at 0 and 2 pass and one at 2.1 fails. A
        // clip of length 0 takes keys at 0 only.
        if (key.time < 0 || key.time > length) {
            Fail(k.at("time"), Key(at, "time"), "must lie within the clip (0 to " + Text(length) + " s)");
        }
        // Equal times pass and only a step back fails: 0, 0.5, 0.5 is accepted, 0, 0.5, 0.4 is
        // not. Keys are not sorted here, unlike events.
        if (i > 0 && key.time < previous) Fail(k.at("time"), Key(at, "time"), "keys must be in time order");
        previous = key.time;
        const Json& v = Required(k, at, "value");
        int n = 0;
        if (v.is_array()) {
            // The upper limit has to hold before the loop below, which writes key.value by index.
            if (v.empty() || v.size() > 4) Fail(v, Key(at, "value"), "expected 1 to 4 numbers");
            for (size_t c = 0; c < v.size(); ++c) key.value[c] = Number(v[c], Index(Key(at, "value"), c));
            n = static_cast<int>(v.size());
        } else if (v.is_boolean()) {
            // The reverse is allowed: an "active" track may also give its values as numbers, which
            // the last branch reads.
            if (track.property != TrackProperty::Active)
                Fail(v, Key(at, "value"), "true/false is for \"active\" tracks");
            key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
            n = 1;
        } else {
            key.value[0] = Number(v, Key(at, "value"));
            n = 1;
        }
        // The first key decides for the whole track, so keys with 3, 3 and 2 numbers fail at the
        // third.
        if (i == 0) width = n;
        if (n != width)
            Fail(v, Key(at, "value"),
                 "has " + std::to_string(n) + " numbers, the first key " + std::to_string(width));
        if (const Json* e = Optional(k, "ease")) key.ease = ParseEase(*e, Key(at, "ease"));
        track.keys.push_back(key);
    }
    // Applies the rule from ParseTarget now that the width is known. A suffix demands exactly one
    // number, while a whole property sets only an upper limit: "position" with two numbers per key
    // passes with width 2, and "rotation" with two fails.
    if (fullWidth == -1 && width != 1) Fail(keys, keysAt, "a single component takes one number per key");
    if (fullWidth > 0 && width > fullWidth) {
        Fail(keys, keysAt,
             "values have " + std::to_string(width) + " numbers, the property " + std::to_string(fullWidth));
    }
    track.width = width;
    return track;
}

EventArgument ParseArgument(const Json& j, const std::string& where) {
    // The JSON type as written picks the type of the argument. The integer test must precede the
    // general number test, which is true for integers too: 3 arrives as an int, 3.0 as a float.
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return Number(j, where);
    if (j.is_string()) return j.get<std::string>();
    Fail(j, where, "expected a bool, number or string");
}

ClipEvent ParseEvent(const Json& j, const std::string& where, float length) {
    Object(j, where);
    OnlyKeys(j, where, {"time", "path", "component", "operation", "argument"});
    ClipEvent e;
    e.time = Number(Required(j, where, "time"), Key(where, "time"));
    if (e.time < 0 || e.time > length) Fail(j.at("time"), Key(where, "time"), "must lie within the clip");
    if (const Json* p = Optional(j, "path")) e.path = String(*p, Key(where, "path"));
    e.component = String(Required(j, where, "component"), Key(where, "component"));
    e.operation = String(Required(j, where, "operation"), Key(where, "operation"));
    // Required proves only that the key is there, so empty names need their own test. Whether such
    // a component or operation exists is not looked up here.
    if (e.component.empty()) Fail(j.at("component"), Key(where, "component"), "is empty");
    if (e.operation.empty()) Fail(j.at("operation"), Key(where, "operation"), "is empty");
    if (const Json* a = Optional(j, "argument")) e.argument = ParseArgument(*a, Key(where, "argument"));
    return e;
}

std::shared_ptr<AnimationClip> ParseClipBody(const Json& j, const std::string& where, bool record) {
    Object(j, where);
    // `record` tells a clip with a file of its own from one embedded in a controller. The embedded
    // form has no header, so "format" and "type" are unknown keys there. The body accepts a
    // missing name; both callers check for it themselves.
    if (record) {
        OnlyKeys(j, where, {"format", "type", "name", "length", "loop", "tracks", "events"});
    } else {
        OnlyKeys(j, where, {"name", "length", "loop", "tracks", "events"});
    }
    auto clip = std::make_shared<AnimationClip>();
    if (const Json* n = Optional(j, "name")) clip->name = String(*n, Key(where, "name"));
    // Read before tracks and events, whatever their order in the file, because their times are
    // checked against it.
    clip->length = Number(Required(j, where, "length"), Key(where, "length"));
    if (clip->length < 0) Fail(j.at("length"), Key(where, "length"), "must not be negative");
    if (const Json* l = Optional(j, "loop")) clip->loop = Bool(*l, Key(where, "loop"));
    // Length 0 is accepted for a clip that does not loop, but a loop needs a period to repeat.
    if (clip->loop && clip->length <= 0)
        Fail(j.at("loop"), Key(where, "loop"), "a looping clip needs a length above 0");
    if (const Json* t = Optional(j, "tracks")) {
        Array(*t, Key(where, "tracks"));
        for (size_t i = 0; i < t->size(); ++i) {
            clip->tracks.push_back(ParseTrack((*t)[i], Index(Key(where, "tracks"), i), clip->length));
        }
    }
    if (const Json* e = Optional(j, "events")) {
        Array(*e, Key(where, "events"));
        for (size_t i = 0; i < e->size(); ++i) {
            clip->events.push_back(ParseEvent((*e)[i], Index(Key(where, "events"), i), clip->length));
        }
        // Stable, so events at the same time keep their order in the file. Sorting waits until all
        // are parsed, which keeps the indices in error messages equal to those in the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

int StateIndex(const AnimationStateMachine& m, const Json& j, const std::string& where) {
    std::string name = String(j, where);
    int s = m.FindState(name);
    if (s < 0) Fail(j, where, "no state \"" + name + "\"");
    return s;
}

std::shared_ptr<AnimationStateMachine> ParseControllerBody(const Json& j, const ClipResolver& resolve) {
    Object(j, "");
    // The sections below are read in order of dependence and not in file order: clips before the
    // states that name them, then parameters and states before the transitions that refer to both.
    OnlyKeys(j, "",
             {"format", "type", "name", "parameters", "clips", "states", "defaultState", "transitions"});
    CheckHeader(j, "animation-controller");
    auto m = std::make_shared<AnimationStateMachine>();
    m->name = String(Required(j, "", "name"), "name");

    if (const Json* ps = Optional(j, "parameters")) {
        Array(*ps, "parameters");
        std::set<std::string> seen;
        for (size_t i = 0; i < ps->size(); ++i) {
            const std::string at = Index("parameters", i);
            const Json& p = Object((*ps)[i], at);
            OnlyKeys(p, at, {"name", "type", "default"});
            AnimationParameter param;
            param.name = String(Required(p, at, "name"), Key(at, "name"));
            if (param.name.empty()) Fail(p.at("name"), Key(at, "name"), "is empty");
            // insert reports whether the name was new, so checking and remembering are one step.
            // Conditions refer to parameters by name, and a second one of the same name would make
            // that ambiguous.
            if (!seen.insert(param.name).second)
                Fail(p.at("name"), Key(at, "name"), "\"" + param.name + "\" is declared twice");
            std::string type = String(Required(p, at, "type"), Key(at, "type"));
            if (type == "trigger") {
                param.type = ParameterType::Trigger;
                if (Optional(p, "default"))
                    Fail(p.at("default"), Key(at, "default"), "a trigger has no default");
            } else if (type == "bool") {
                param.type = ParameterType::Bool;
                if (const Json* d = Optional(p, "default")) param.defaultValue = Bool(*d, Key(at, "default"));
            } else {
                Fail(p.at("type"), Key(at, "type"),
                     "unknown parameter type \"" + type + "\" (trigger, bool)");
            }
            m->parameters.push_back(param);
        }
    }

    // Lives only for this call. A clip used by a state is kept by the state's shared_ptr; one that
    // no state names is still checked in full, then released on return.
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    if (const Json* cs = Optional(j, "clips")) {
        Array(*cs, "clips");
        for (size_t i = 0; i < cs->size(); ++i) {
            const std::string at = Index("clips", i);
            auto clip = ParseClipBody((*cs)[i], at, false);
            // Optional in the clip body but needed here, since states find an embedded clip by its
            // name.
            if (clip->name.empty()) Fail((*cs)[i], at, "missing \"name\"");
            if (!clips.emplace(clip->name, clip).second)
                Fail((*cs)[i].at("name"), Key(at, "name"), "\"" + clip->name + "\" is declared twice");
        }
    }

    const Json& ss = Array(Required(j, "", "states"), "states");
    if (ss.empty()) Fail(ss, "states", "needs at least one state");
    std::set<std::string> stateNames;
    for (size_t i = 0; i < ss.size(); ++i) {
        const std::string at = Index("states", i);
        const Json& s = Object(ss[i], at);
        OnlyKeys(s, at, {"name", "clip", "speed"});
        AnimationState state;
        state.name = String(Required(s, at, "name"), Key(at, "name"));
        if (state.name.empty()) Fail(s.at("name"), Key(at, "name"), "is empty");
        if (!stateNames.insert(state.name).second)
            Fail(s.at("name"), Key(at, "name"), "\"" + state.name + "\" is declared twice");
        // A state may go without a clip; nothing is assigned to state.clip then.
        if (const Json* c = Optional(s, "clip")) {
            std::string clipName = String(*c, Key(at, "clip"));
            // Embedded clips are tried first, even for a name with a slash. Only a name with a
            // slash goes on to the resolver: "Fade" missing from "clips" fails at once, while
            // "ui/fade" is asked for outside.
            if (auto it = clips.find(clipName); it != clips.end()) {
                state.clip = it->second;
            } else if (clipName.find('/') != std::string::npos && resolve) {
                std::string error;
                state.clip = resolve(clipName, error);
                if (!state.clip) Fail(*c, Key(at, "clip"), error);
            } else {
                Fail(*c, Key(at, "clip"),
                     "no clip \"" + clipName + "\" in \"clips\"" +
                         (clipName.find('/') != std::string::npos ? " and no clip store to look in" : ""));
            }
        }
        if (const Json* sp = Optional(s, "speed")) {
            state.speed = Number(*sp, Key(at, "speed"));
            if (state.speed < 0) Fail(*sp, Key(at, "speed"), "must not be negative");
        }
        m->states.push_back(std::move(state));
    }
    // Comes once parameters and states are complete and before the lookups by name that follow.
    // The second call, at the end, comes when the transitions have been added as well.
    m->Index();
    // Index 0 exists because an empty "states" was refused above; without "defaultState" the first
    // state in the file is the default.
    m->defaultState = 0;
    if (const Json* d = Optional(j, "defaultState")) m->defaultState = StateIndex(*m, *d, "defaultState");

    if (const Json* ts = Optional(j, "transitions")) {
        Array(*ts, "transitions");
        for (size_t i = 0; i < ts->size(); ++i) {
            const std::string at = Index("transitions", i);
            const Json& t = Object((*ts)[i], at);
            OnlyKeys(t, at, {"from", "to", "conditions", "exitTime", "toSelf"});
            AnimationTransition tr;
            const Json& from = Required(t, at, "from");
            // The word is tested before the state names and stored as -1, so a state called "any"
            // cannot be named as a "from".
            if (from.is_string() && from.get<std::string>() == "any") {
                tr.from = -1;
            } else {
                tr.from = StateIndex(*m, from, Key(at, "from"));
            }
            tr.to = StateIndex(*m, Required(t, at, "to"), Key(at, "to"));
            if (const Json* cs = Optional(t, "conditions")) {
                Array(*cs, Key(at, "conditions"));
                for (size_t c = 0; c < cs->size(); ++c) {
                    const std::string cat = Index(Key(at, "conditions"), c);
                    const Json& cj = Object((*cs)[c], cat);
                    TransitionCondition cond;
                    std::string name;
                    // Needs no initial value: two branches below set it and the third ends in
                    // Fail, which does not return.
                    ParameterType want;
                    // With both keys present this branch is taken, and its OnlyKeys call then
                    // refuses "bool", so a condition tests exactly one parameter.
                    if (const Json* trig = Optional(cj, "trigger")) {
                        OnlyKeys(cj, cat, {"trigger"});
                        name = String(*trig, Key(cat, "trigger"));
                        want = ParameterType::Trigger;
                    } else if (const Json* b = Optional(cj, "bool")) {
                        OnlyKeys(cj, cat, {"bool", "value"});
                        name = String(*b, Key(cat, "bool"));
                        want = ParameterType::Bool;
                        cond.value = Bool(Required(cj, cat, "value"), Key(cat, "value"));
                    } else {
                        Fail(cj, cat,
                             "expected {\"trigger\": name} or {\"bool\": name, \"value\": true|false}");
                    }
                    // The condition keeps an index and not the name, so the parameters must not be
                    // reordered or removed afterwards.
                    cond.parameter = m->FindParameter(name);
                    if (cond.parameter < 0) Fail(cj, cat, "no parameter \"" + name + "\"");
                    // The name alone is not enough: {"trigger": "open"} fails when "open" was
                    // declared as a bool.
                    if (m->parameters[static_cast<size_t>(cond.parameter)].type != want) {
                        Fail(cj, cat,
                             "\"" + name + "\" is not a " +
                                 (want == ParameterType::Trigger ? "trigger" : "bool"));
                    }
                    tr.conditions.push_back(cond);
                }
            }
            if (const Json* e = Optional(t, "exitTime")) {
                tr.exitTime = Number(*e, Key(at, "exitTime"));
                if (*tr.exitTime < 0) Fail(*e, Key(at, "exitTime"), "must not be negative");
            }
            // An exit time of 0 counts as given, because the test asks whether the optional holds
            // a value and not whether it is above zero.
            if (tr.conditions.empty() && !tr.exitTime) {
                Fail(t, at, "needs conditions or an exit time (it would fire every frame)");
            }
            if (const Json* s = Optional(t, "toSelf")) {
                tr.toSelf = Bool(*s, Key(at, "toSelf"));
                // Only true is refused on a named "from"; an explicit false passes on any
                // transition.
                if (tr.toSelf && tr.from >= 0)
                    Fail(*s, Key(at, "toSelf"), "only for transitions from \"any\"");
            }
            m->transitions.push_back(std::move(tr));
        }
    }
    m->Index();
    return m;
}

std::shared_ptr<AnimationClip> ParseClipRecord(const Json& j) {
    Object(j, "");
    // Runs before the key check in ParseClipBody, so a controller record handed in as a clip is
    // reported for its type and not for its first unknown key.
    CheckHeader(j, "animation-clip");
    auto clip = ParseClipBody(j, "", true);
    if (clip->name.empty()) Fail(j, "", "missing \"name\"");
    return clip;
}

// 1-based line of a byte offset, for syntax errors.
size_t LineOf(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
}

template <class F>
auto Guarded(std::string_view text, const std::string& source, std::string& error, F&& body)
    -> decltype(body(Json{})) {
    // The result type is that of `body`, a shared_ptr for both callers, so null marks failure.
    // Syntax errors and broken rules are caught in separate steps because only the first carry a
    // byte offset for LineOf. Exceptions of other types thrown by `body` pass through to the
    // caller.
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1 and LineOf from 0, hence the subtraction; the test keeps
        // an offset of 0 from wrapping round to a huge value.
        error = source + ":" + std::to_string(LineOf(text, e.byte > 0 ? e.byte - 1 : 0)) +
                ": malformed JSON: " + e.what();
        return nullptr;
    }
    try {
        return body(j);
    } catch (const FormatError& e) {
        error = source + ": " + e.what();
    } catch (const Json::exception& e) {
        error = source + ": " + e.what();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<AnimationStateMachine> ParseAnimationController(std::string_view text,
                                                                const std::string& source, std::string& error,
                                                                const ClipResolver& resolve) {
    // `resolve` may be empty. A clip name with a slash that is not embedded then fails with "no
    // clip store to look in".
    return Guarded(text, source, error, [&](const Json& j) { return ParseControllerBody(j, resolve); });
}

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& source,
                                                  std::string& error) {
    return Guarded(text, source, error, [&](const Json& j) { return ParseClipRecord(j); });
}

namespace {
bool ReadText(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes as stored. An empty file still returns true with empty text, and
    // the JSON parser reports it afterwards.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}
}  // namespace

void RegisterAnimAssets() {
    // Clip records named by states load through the store too, shared like every asset.
    ClipResolver fromStore = [](const std::string& path,
                                std::string& error) -> std::shared_ptr<const AnimationClip> {
        // The store reports failure by throwing, while ParseControllerBody expects null and a
        // text. Translated like this, the failure is reported at the "clip" value of the state
        // that asked for it.
        try {
            return Assets::Load<AnimationClip>(path);
        } catch (const ContentError& e) {
            error = e.what();
            return nullptr;
        }
    };
    // fromStore is captured by copy because the registered loader is called after this function
    // has returned.
    Assets::Register<AnimationStateMachine>("animation-controller", [fromStore](const AssetSource& s) {
        try {
            return ParseControllerBody(s.json(), fromStore);
        } catch (const FormatError& e) {
            // This path has no return value, so it relies on s.Fail not coming back.
            s.Fail(*e.node, e.reason);
        }
    });
    Assets::Register<AnimationClip>("animation-clip", [](const AssetSource& s) {
        try {
            return ParseClipRecord(s.json());
        } catch (const FormatError& e) {
            s.Fail(*e.node, e.reason);
        }
    });
}

std::shared_ptr<AnimationStateMachine> LoadAnimationControllerFile(const std::string& file,
                                                                   const std::string& assetsRoot,
                                                                   std::string& error) {
    std::string text;
    if (!ReadText(file, text)) {
        error = file + ": cannot be read";
        return nullptr;
    }
    // Shares clips within this one call: two states naming the same path get the same object.
    // Failed loads are not remembered.
    std::map<std::string, std::shared_ptr<const AnimationClip>> loaded;
    ClipResolver resolve = [&](const std::string& assetPath,
                               std::string& clipError) -> std::shared_ptr<const AnimationClip> {
        if (auto it = loaded.find(assetPath); it != loaded.end()) return it->second;
        // Asset paths stay inside the content folder.
        if (assetPath.find("..") != std::string::npos || assetPath.front() == '/') {
            clipError = "clip path \"" + assetPath + "\" leaves the assets folder";
            return nullptr;
        }
        // With the root "content", the path "ui/fade" becomes "content/ui/fade.json".
        std::string path = assetsRoot + "/" + assetPath + ".json";
        std::string clipText;
        if (!ReadText(path, clipText)) {
            clipError = "no clip record " + path;
            return nullptr;
        }
        // A failure inside the clip names the clip's own file in clipError; ParseControllerBody
        // then puts the place of the state in front of it.
        auto clip = ParseAnimationClip(clipText, path, clipError);
        if (clip) loaded[assetPath] = clip;
        return clip;
    };
    return ParseAnimationController(text, file, error, resolve);
}

}  // namespace cadence
