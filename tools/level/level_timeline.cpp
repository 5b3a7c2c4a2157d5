#include "tools/level/level_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace cadence::level {

namespace {

using Json = nlohmann::ordered_json;

// Around a turn the next segment is started a little before the turn x (the orb may be taken up
// to about a unit early), and its own entries keep clear of the distances the character reads
// there while still running the other way.
constexpr float kBeforeTurn = 2.0f;
constexpr float kAfterTurn = 2.5f;
constexpr float kDetourLength = 15.0f;  // units: a turn pair closer than this may be left out
constexpr float kMinimumSeenSeconds = 0.6f;
constexpr float kGoneBehind = 20.0f;  // units: an object is off this far behind the character
constexpr float kGrowFrom = 0.1f;     // growing pieces start at a tenth of their size
constexpr int kFirstId = 900000;      // ids of the builder's own objects (pieces count from 1000)
constexpr float kChunkWidth = 32;
constexpr float kChunkBehind = 20, kChunkAhead = 26;  // units around the character kept streamed in

double Num(float v) {
    char buf[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return std::strtod(buf, nullptr);
}
/// Distances are rounded to hundredths of a unit: stable text, no visible difference.
double Dist(float v) {
    return Num(std::round(v * 100.0f) / 100.0f);
}

Json Vec(float x, float y, float z = 0) {
    return Json::array({Num(x), Num(y), Num(z)});
}
Json Rgba(float r, float g, float b, float a) {
    return Json::array({Num(r), Num(g), Num(b), Num(a)});
}
Json Ref(int id, const char* component = nullptr) {
    if (!component) return id;
    return Json{{"object", id}, {"component", component}};
}

Json Object(int id, const std::string& name, Json transform = Json()) {
    Json o = Json::object();
    o["id"] = id;
    o["name"] = name;
    if (!transform.is_null()) o["transform"] = std::move(transform);
    return o;
}

float PieceWidth(const Piece& p) {
    return IsSized(p.kind) ? p.width : 1.0f;
}
float PieceMinX(const Piece& p) {
    return IsSized(p.kind) ? p.x : p.x - 0.5f;
}

// ---- animators ---------------------------------------------------------------------------------

class Animators {
  public:
    Animators(const LevelSource& level, int& nextId) : level_(level), nextId_(nextId) {}

    /// Index in the container of the animator for this choice; builds it the first time.
    int Index(const std::string& name, bool appear, bool flip, float size) {
        std::string key = std::string(appear ? "in:" : "out:") + name;
        if (name == "slide" || name == "fadeSlide" || name == "colourSlide") key += flip ? ":down" : ":up";
        if (name == "grow") {
            char size_[32];
            std::snprintf(size_, sizeof size_, ":%g", static_cast<double>(size));
            key += size_;
        }
        auto it = index_.find(key);
        if (it != index_.end()) return it->second;
        const float speed =
            1.0f / (appear ? level_.timeline.appearSeconds : level_.timeline.disappearSeconds);
        // Slides come up from below (down from above for pieces hanging from a ceiling) and sink away.
        const float rise = flip ? -2.0f : 2.0f;
        const Json accent = Rgba(0.45f, 1, 0.95f, 0), white = Rgba(1, 1, 1, 1);
        Json fields = Json::object();
        fields["name"] = key;
        fields["speed"] = Num(name == "none" ? 1000.0f : speed);
        std::string type;
        if (name == "none") {
            type = "AlphaObjectAnimator";
            fields["startAlpha"] = 1;
            fields["endAlpha"] = 1;
        } else if (name == "fade") {
            type = "AlphaObjectAnimator";
            fields["startAlpha"] = appear ? 0 : 1;
            fields["endAlpha"] = appear ? 1 : 0;
        } else if (name == "colour") {
            type = "ColorObjectAnimator";
            fields["startColor"] = appear ? accent : white;
            fields["endColor"] = appear ? white : accent;
        } else if (name == "slide") {
            type = "MoveObjectAnimator";
            fields["startPositionOffset"] = Num(appear ? -rise : 0);
            fields["positionOffsetY"] = Num(appear ? rise : -rise);
        } else if (name == "grow") {
            type = "ScaleObjectAnimator";
            fields["endScale"] = Num(appear ? size : size * kGrowFrom);
        } else if (name == "fadeSlide") {
            type = "AlphaAndMoveObjectAnimator";
            fields["startAlpha"] = appear ? 0 : 1;
            fields["endAlpha"] = appear ? 1 : 0;
            fields["startPositionOffset"] = Num(appear ? -rise : 0);
            fields["positionOffsetY"] = Num(appear ? rise : -rise);
        } else {
            type = "ColorAndMoveObjectAnimator";
            fields["startColor"] = appear ? accent : white;
            fields["endColor"] = appear ? white : accent;
            fields["startPositionOffset"] = Num(appear ? -rise : 0);
            fields["positionOffsetY"] = Num(appear ? rise : -rise);
        }
        const int id = nextId_++;
        Json o = Object(id, "Animator " + key);
        o["components"] = Json::array({Json{{"type", type}, {"fields", fields}}});
        children_.push_back(o);
        ids_.push_back(id);
        const int index = static_cast<int>(ids_.size()) - 1;
        index_[key] = index;
        return index;
    }
    bool empty() const { return ids_.empty(); }

    /// The container object with its animators as children.
    Json Build(int id) const {
        Json refs = Json::array();
        for (int a : ids_) refs.push_back(a);
        Json o = Object(id, "Animators");
        o["components"] = Json::array(
            {Json{{"type", "AnimatorContainer"}, {"fields", {{"editableObjectAnimators", refs}}}}});
        o["children"] = children_;
        return o;
    }

  private:
    const LevelSource& level_;
    int& nextId_;
    std::map<std::string, int> index_;
    std::vector<int> ids_;
    Json children_ = Json::array();
};

// ---- segments and their entries ----------------------------------------------------------------

struct Entry {
    float time;
    int id;
};

struct Segment {
    Leg leg;
    std::vector<Entry> activate, deactivate, lights;
    Json objects = Json::array(), meshes = Json::array(), free = Json::array(), illuminations = Json::array();
};

int SegmentAt(const std::vector<Segment>& segments, float s) {
    int k = 0;
    for (size_t i = 1; i < segments.size(); ++i)
        if (s >= segments[i].leg.s0) k = static_cast<int>(i);
    return k;
}

float Length(const Segment& seg) {
    return seg.leg.s1 - seg.leg.s0;
}

/// A short leg the other way between two legs the same way: a turn and a turn back that the
/// player may as well leave out (the orbs want a tap). The time line must work either way, so
/// nothing is put in such a segment: what it would switch goes to its neighbours, measured in x.
bool IsDetour(const std::vector<Segment>& segments, int k) {
    return k > 0 && k + 1 < static_cast<int>(segments.size()) &&
           Length(segments[static_cast<size_t>(k)]) <= kDetourLength;
}

/// Distance in segment k at which the character stands at x (what Check reads there).
float DistanceAt(const Segment& seg, float x) {
    return (x - seg.leg.x0) * seg.leg.sign;
}

/// The entry that switches something on `ahead` units before the character reaches it, first at
/// path length sReach, at [minX, maxX]. Never later than that: around turns it moves to an
/// earlier segment, where it fires a little early rather than be read wrongly.
std::pair<int, float> EarlyEntry(const std::vector<Segment>& segments, float sReach, float minX, float maxX,
                                 float ahead) {
    const int last = static_cast<int>(segments.size()) - 1;
    const Leg& reachLeg = segments[static_cast<size_t>(SegmentAt(segments, sReach))].leg;
    int k = SegmentAt(segments, sReach - ahead);
    float t = sReach - ahead - segments[static_cast<size_t>(k)].leg.s0;
    while (k > 0 && (IsDetour(segments, k) || t < kAfterTurn)) {
        --k;
        const Segment& seg = segments[static_cast<size_t>(k)];
        if (seg.leg.sign == reachLeg.sign) {
            // The same way as where it is reached: by x, which holds whether or not the player
            // took the turns in between (the run in x is never longer than along the path).
            t = DistanceAt(seg, seg.leg.sign > 0 ? minX - 0.5f : maxX + 0.5f) - ahead;
        } else {
            t = Length(seg) - kBeforeTurn;
        }
        t = std::min(t, Length(seg) - kBeforeTurn);
    }
    if (k < last) t = std::min(t, Length(segments[static_cast<size_t>(k)]) - kBeforeTurn);
    return {k, t};
}

/// The entry that switches something off `behind` units after the character last leaves it, at
/// path length sLeave. Never before that, also when the player leaves out a detour.
std::pair<int, float> LateEntry(const std::vector<Segment>& segments, float sLeave, float minX, float maxX,
                                float behind) {
    const int last = static_cast<int>(segments.size()) - 1;
    const Leg& leaveLeg = segments[static_cast<size_t>(SegmentAt(segments, sLeave))].leg;
    int k = SegmentAt(segments, sLeave + behind);
    float t = sLeave + behind - segments[static_cast<size_t>(k)].leg.s0;
    while (IsDetour(segments, k)) {
        ++k;
        const Segment& seg = segments[static_cast<size_t>(k)];
        t = seg.leg.sign == leaveLeg.sign
                ? DistanceAt(seg, seg.leg.sign > 0 ? maxX + 0.5f : minX - 0.5f) + behind
                : kAfterTurn;
    }
    if (k > 0) t = std::max(t, kAfterTurn);
    if (k < last) t = std::min(t, Length(segments[static_cast<size_t>(k)]) - kBeforeTurn);
    return {k, t};
}

Json Groups(std::vector<Entry> entries, const char* listKind) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    Json out = Json::array();
    const std::string key = listKind;
    for (const Entry& e : entries) {
        const double t = Dist(e.time);
        if (!out.empty() && out.back()["time"].get<double>() == t) {
            if (e.id >= 0) out.back()[key].push_back(e.id);
            continue;
        }
        Json g = Json::object();
        g["time"] = t;
        g[key] = Json::array();
        if (e.id >= 0) g[key].push_back(e.id);
        out.push_back(g);
    }
    return out;
}

// ---- decoration --------------------------------------------------------------------------------

Json DecorationObject(const Decoration& d, int id, const LevelSource& level) {
    static const char* names[] = {"Light", "Arrow", "Spinner", "Sparks", "Pillar", "Flash"};
    Json tr = Json::object();
    tr["position"] = Vec(d.x, d.y, 0);
    tr["scale"] = d.kind == DecorationKind::Pillar ? Vec(d.size, d.height, 1) : Vec(d.size, d.size, 1);
    if (d.kind == DecorationKind::Pillar) tr["position"] = Vec(d.x, d.y + d.height * 0.5f, 0);
    Json o =
        Object(id, std::string(names[static_cast<int>(d.kind)]) + " " + std::to_string(id - kFirstId), tr);
    o["layer"] = 5;  // Decoration: collides with nothing
    Json sprite = Json::object();
    sprite["sortingLayer"] = "Scenery";
    Json comps = Json::array();
    const float beat = 60.0f / level.tempo;
    switch (d.kind) {
        case DecorationKind::Light:
            sprite["sprite"] = "level/spark";
            sprite["color"] = d.color.empty() ? Json(Rgba(0.55f, 0.85f, 1, 0.1f)) : Json(d.color);
            comps.push_back(Json{{"type", "SpriteDisplay"}, {"fields", sprite}});
            comps.push_back(
                Json{{"type", "BG_Light"},
                     {"fields",
                      {{"tikColor", d.color.empty() ? Json(Rgba(0.55f, 0.85f, 1, 0.55f)) : Json(d.color)},
                       {"transparentColor", Rgba(0.55f, 0.85f, 1, 0.12f)}}}});
            comps.push_back(Json{{"type", "OptimizeCleaner"}});
            break;
        case DecorationKind::Arrow:
            sprite["sprite"] = "level/deco-chevron";
            sprite["material"] = "level/decoration-material";  // tinted and pulsed with the palette
            sprite["color"] = d.color.empty() ? Json(Rgba(1, 1, 1, 0.9f)) : Json(d.color);
            sprite["flipX"] = d.sign < 0;
            comps.push_back(Json{{"type", "SpriteDisplay"}, {"fields", sprite}});
            // One grow and one shrink per beat: the arrows pulse with the music.
            comps.push_back(Json{{"type", "Arrow"},
                                 {"fields",
                                  {{"minScale", Num(d.size * 0.8f)},
                                   {"maxScale", Num(d.size * 1.1f)},
                                   {"animationTime", Num(beat * 0.5f)}}}});
            break;
        case DecorationKind::Spinner:
            sprite["sprite"] = "level/deco-star";
            sprite["material"] = "level/decoration-material";
            sprite["color"] = d.color.empty() ? Json(Rgba(1, 0.9f, 1, 0.8f)) : Json(d.color);
            comps.push_back(Json{{"type", "SpriteDisplay"}, {"fields", sprite}});
            // A quarter turn per beat, the star's own symmetry: it seems to tick on the beat.
            comps.push_back(
                Json{{"type", "RotateObject"}, {"fields", {{"speed", Num(-90.0f / beat / 4.0f)}}}});
            comps.push_back(Json{{"type", "OptimizeCleaner"}});
            break;
        case DecorationKind::Sparks: {
            sprite["sprite"] = "level/spark";
            sprite["color"] = Rgba(1, 0.8f, 0.5f, 0.15f);
            comps.push_back(Json{{"type", "SpriteDisplay"}, {"fields", sprite}});
            comps.push_back(Json{{"type", "ParticleOptimizer"}, {"fields", {{"particleObject", id + 1}}}});
            Json effect = Object(id + 1, "Effect");
            effect["active"] = false;
            effect["components"] = Json::array({Json{
                {"type", "ParticleEmitter"},
                {"fields",
                 {{"material", "level/dust-material"},
                  {"sortingLayer", "Scenery"},
                  {"rateOverTime", 12},
                  {"shapeRadius", 0.6},
                  {"angle", 90},
                  {"spread", 40},
                  {"startLifetime", {{"min", 0.8}, {"max", 1.6}}},
                  {"startSpeed", {{"min", 0.5}, {"max", 1.2}}},
                  {"startSize", {{"min", 0.08}, {"max", 0.2}}},
                  {"startColor", d.color.empty() ? Json(Rgba(1, 0.85f, 0.55f, 0.9f)) : Json(d.color)}}}}});
            o["children"] = Json::array({effect});
            break;
        }
        case DecorationKind::Pillar:
            sprite["sprite"] = "level/ground-fill";
            sprite["material"] = "level/decoration-material";
            sprite["color"] = d.color.empty() ? Json(Rgba(0.4f, 0.3f, 0.6f, 0.6f)) : Json(d.color);
            comps.push_back(Json{{"type", "SpriteDisplay"}, {"fields", sprite}});
            break;
        case DecorationKind::Flash:
            sprite["sprite"] = "level/spark";
            sprite["sortingLayer"] = "Background";
            sprite["sortingOrder"] = 5;
            sprite["color"] = d.color.empty() ? Json(Rgba(0.5f, 0.9f, 1, 0)) : Json(d.color);
            comps.push_back(Json{{"type", "SpriteDisplay"}, {"fields", sprite}});
            comps.push_back(Json{{"type", "Illumination"},
                                 {"fields",
                                  {{"activateOffsetIndex", d.group},
                                   {"beatForce", 0.45},
                                   {"speedUp", 8},
                                   {"speedDown", Num(1.0f / (beat * 2))}}}});
            o["active"] = false;
            break;
    }
    o["components"] = comps;
    return o;
}

/// Extent in x that decoration needs on screen.
std::pair<float, float> DecorationExtent(const Decoration& d) {
    const float half = d.size * (d.kind == DecorationKind::Pillar ? 0.5f : 0.6f);
    return {d.x - half, d.x + half};
}

}  // namespace

// ---- the path ----------------------------------------------------------------------------------

std::vector<Leg> RunPath(const LevelSource& level) {
    std::vector<Leg> legs;
    float s = 0, x = level.startX, sign = level.direction == "Right" ? 1.0f : -1.0f;
    for (float beat : level.turns) {
        const float at = PathAtBeat(level, beat);
        if (at <= s) continue;
        legs.push_back({s, at, x, sign});
        x += sign * (at - s);
        s = at;
        sign = -sign;
    }
    // The last leg runs past the end piece, where the character finishes.
    float endX = x;
    for (const Piece& p : level.pieces)
        if (p.kind == PieceKind::End) endX = p.x;
    const float toEnd = std::max(0.0f, sign * (endX - x));
    legs.push_back({s, s + toEnd + 40, x, sign});
    return legs;
}

bool PathCover(const std::vector<Leg>& path, float minX, float maxX, float& first, float& last) {
    // The character is 1 wide: it reaches [minX, maxX] when its centre is within half a unit.
    const float a = minX - 0.5f, b = maxX + 0.5f;
    bool any = false;
    for (const Leg& leg : path) {
        float lo, hi;
        if (leg.sign > 0) {
            lo = leg.s0 + (a - leg.x0);
            hi = leg.s0 + (b - leg.x0);
        } else {
            lo = leg.s0 + (leg.x0 - b);
            hi = leg.s0 + (leg.x0 - a);
        }
        lo = std::max(lo, leg.s0);
        hi = std::min(hi, leg.s1);
        if (lo > hi) continue;
        if (!any) first = lo;
        last = hi;
        any = true;
    }
    return any;
}

float AppearAhead(const LevelSource& level, int group) {
    const float least = level.speed * (kMinimumSeenSeconds + level.timeline.appearSeconds) + 1;
    const float offset = group > 0 ? level.timeline.offsetGroups[static_cast<size_t>(group)].offset : 0;
    return std::max(least, least + offset);
}

float DisappearBehind(const LevelSource& level, int group) {
    const float offset = group > 0 ? level.timeline.offsetGroups[static_cast<size_t>(group)].offset : 0;
    const float most = kGoneBehind - 1 - level.speed * level.timeline.disappearSeconds;
    return std::clamp(level.timeline.behind + offset, 2.0f, std::max(2.0f, most));
}

// ---- building ----------------------------------------------------------------------------------

void AppendTimeline(const LevelSource& level, std::vector<PlacedPiece>& pieces, Json& objects) {
    int nextId = kFirstId;
    const int timelineId = nextId++, animatorsId = nextId++;
    const std::vector<Leg> path = RunPath(level);
    std::vector<Segment> segments;
    for (const Leg& leg : path) segments.push_back(Segment{leg, {}, {}, {}});
    Animators animators(level, nextId);

    // Rows of spikes share a glowing base line, shown while any of them is on. A mesh stays off
    // once all its members have been off, so a mesh covers at most ten neighbours, all on at once.
    std::map<std::pair<int, int>, std::vector<size_t>> rows;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = *pieces[i].piece;
        if (pieces[i].editable && p.kind == PieceKind::Spike && p.row >= 0)
            rows[{p.row, p.flip ? 1 : 0}].push_back(i);
    }
    std::map<size_t, int> meshOf;  // piece -> mesh id
    struct Mesh {
        int id;
        std::vector<size_t> members;
    };
    std::vector<Mesh> meshes;
    for (auto& [key, members] : rows) {
        for (size_t from = 0; from < members.size(); from += 10) {
            Mesh m{nextId++, {}};
            for (size_t j = from; j < std::min(members.size(), from + 10); ++j) {
                m.members.push_back(members[j]);
                meshOf[members[j]] = m.id;
            }
            if (m.members.size() >= 2)
                meshes.push_back(m);
            else
                meshOf.erase(m.members[0]);
        }
    }

    std::map<int, int> meshFirstAppear;  // mesh -> the segment of its first member's appearance
    for (size_t i = 0; i < pieces.size(); ++i) {
        PlacedPiece& placed = pieces[i];
        const Piece& p = *placed.piece;
        const int id = placed.instance["id"].get<int>();
        float first = 0, last = 0;
        const bool reached = PathCover(path, PieceMinX(p), PieceMinX(p) + PieceWidth(p), first, last);
        if (!reached) first = last = path.back().s1;
        if (!placed.editable) {
            segments[static_cast<size_t>(SegmentAt(segments, first))].free.push_back(placed.instance);
            continue;
        }
        const std::string kind = Info(p.kind).name;
        const std::string appear = p.appear.empty() ? level.timeline.AppearFor(kind) : p.appear;
        const std::string disappear = p.disappear.empty() ? level.timeline.DisappearFor(kind) : p.disappear;
        const float size = p.kind == PieceKind::Block ? p.width : 1.0f;
        Json& inst = placed.instance;
        inst["active"] = false;
        if (appear == "grow") {
            // Grows from a tenth of its size: the authored size is the animation's start.
            inst["transform"]["scale"] = Vec(size * kGrowFrom, size * kGrowFrom, 1);
        }
        Json fields = Json::object();
        const int appearGroup = std::max(0, p.appearGroup), disappearGroup = std::max(0, p.disappearGroup);
        if (!(appear == "none" && disappear == "none")) {
            Json data = Json::object();
            data["animatorContainer"] = animatorsId;
            data["activateAnimator"] = animators.Index(appear, true, p.flip, size);
            data["deactivateAnimator"] = animators.Index(disappear, false, p.flip, size);
            data["activateOffsetIndex"] = appearGroup;
            data["deactivateOffsetIndex"] = disappearGroup;
            fields["animationData"] = data;
        }
        if (auto m = meshOf.find(i); m != meshOf.end()) fields["combinedMesh"] = m->second;
        if (!inst.contains("overrides")) inst["overrides"] = Json::array();
        inst["overrides"].push_back(Json{{"component", "EditableObject"}, {"fields", fields}});

        const float minX = PieceMinX(p), maxX = minX + PieceWidth(p);
        auto [ka, ta] = EarlyEntry(segments, first, minX, maxX, AppearAhead(level, appearGroup));
        auto [kd, td] = LateEntry(segments, last, minX, maxX, DisappearBehind(level, disappearGroup));
        segments[static_cast<size_t>(ka)].activate.push_back({ta, id});
        segments[static_cast<size_t>(kd)].deactivate.push_back({td, id});
        segments[static_cast<size_t>(SegmentAt(segments, first))].objects.push_back(inst);
        if (auto m = meshOf.find(i); m != meshOf.end()) {
            auto [it, fresh] = meshFirstAppear.emplace(m->second, ka);
            if (!fresh) it->second = std::min(it->second, ka);
        }
    }

    for (const Mesh& m : meshes) {
        float minX = 1e30f, maxX = -1e30f, baseY = 0;
        bool flip = false;
        for (size_t i : m.members) {
            const Piece& p = *pieces[i].piece;
            minX = std::min(minX, PieceMinX(p));
            maxX = std::max(maxX, PieceMinX(p) + PieceWidth(p));
            baseY = p.y;
            flip = p.flip;
        }
        const float width = maxX - minX + 0.4f;
        Json tr = Json::object();
        tr["position"] = Vec((minX + maxX) * 0.5f, flip ? baseY - 0.04f : baseY + 0.04f, 0);
        tr["scale"] = Vec(width / 8.0f, 0.7f, 1);  // the line picture is 8 x 0.5 units
        Json o = Object(m.id, "Spike Row " + std::to_string(m.id - kFirstId), tr);
        o["active"] = false;
        o["components"] =
            Json::array({Json{{"type", "SpriteDisplay"},
                              {"fields",
                               {{"sprite", "level/ground-line"},
                                {"color", Rgba(1, 0.35f, 0.5f, 0.9f)},
                                {"sortingLayer", "Objects"},
                                {"sortingOrder", -1}}}},
                         Json{{"type", "CombinedMesh"},
                              {"fields", {{"childCount", static_cast<int>(m.members.size())}}}}});
        segments[static_cast<size_t>(meshFirstAppear[m.id])].meshes.push_back(o);
    }

    // Light flashes on the time line, and the decoration in chunks.
    std::vector<const Decoration*> scenery;
    for (const Decoration& d : level.decoration) {
        if (d.kind != DecorationKind::Flash) {
            scenery.push_back(&d);
            continue;
        }
        const int id = nextId++;
        Decoration placed = d;
        // The glow stands ahead of the character, in the middle of the view.
        float sign = 1;
        for (const Leg& leg : path)
            if (d.along >= leg.s0) sign = leg.sign;
        placed.x = d.x + sign * 5;
        const float early =
            d.group > 0 ? level.timeline.offsetGroups[static_cast<size_t>(d.group)].offset : 0;
        // It fires when the character reaches the flash's own x (offset groups: earlier).
        auto [k, t] = EarlyEntry(segments, d.along, d.x + 0.5f * sign, d.x - 0.5f * sign, early);
        segments[static_cast<size_t>(k)].lights.push_back({t, id});
        segments[static_cast<size_t>(k)].illuminations.push_back(DecorationObject(placed, id, level));
    }

    // The time line: one segment per leg of the run.
    Json datas = Json::array();
    for (size_t k = 0; k < segments.size(); ++k) {
        Segment& seg = segments[k];
        const bool lastSegment = k + 1 == segments.size();
        // An empty group just before the turn starts the next segment there, not earlier (a detour
        // holds nothing: the next one starts as soon as it is visited).
        if (!lastSegment && !IsDetour(segments, static_cast<int>(k)))
            seg.activate.push_back({Length(seg) - kBeforeTurn, -1});
        const int segId = nextId++;
        const int ids[4] = {nextId++, nextId++, nextId++, nextId++};
        const char* containerNames[4] = {"EditableObjects", "CombinedMeshes", "FreeObjects", "Illuminations"};
        Json* contents[4] = {&seg.objects, &seg.meshes, &seg.free, &seg.illuminations};
        Json segObject = Object(segId, "Segment " + std::to_string(k));
        segObject["children"] = Json::array();
        for (int c = 0; c < 4; ++c) {
            Json container = Object(ids[c], containerNames[c]);
            if (!contents[c]->empty()) container["children"] = *contents[c];
            segObject["children"].push_back(container);
        }
        objects.push_back(segObject);
        const float endX = seg.leg.XAt(seg.leg.s1);
        Json d = Json::object();
        d["parent"] = segId;
        d["editableObjects"] = ids[0];
        d["combinedMeshes"] = ids[1];
        d["freeObjects"] = ids[2];
        d["illuminations"] = ids[3];
        d["index"] = static_cast<int>(k);
        d["moveDirection"] = seg.leg.sign > 0 ? "Right" : "Left";
        d["startPosX"] = Dist(seg.leg.x0);
        d["endPosX"] = Dist(endX);
        d["activateEditableObjectDatas"] = Groups(seg.activate, "editableObjects");
        d["deactivateEditableObjectDatas"] = Groups(seg.deactivate, "editableObjects");
        d["illuminationDatas"] = Groups(seg.lights, "illuminations");
        d["length"] = Dist(std::fabs(endX - seg.leg.x0));
        datas.push_back(d);
    }
    if (!animators.empty()) objects.push_back(animators.Build(animatorsId));

    Json groups = Json::array();
    for (const OffsetGroupSource& g : level.timeline.offsetGroups)
        groups.push_back(Json{{"name", g.name}, {"offset", Num(g.offset)}});
    Json timeline = Object(timelineId, "TimeLine");
    timeline["components"] =
        Json::array({Json{{"type", "OffsetGroupController"}, {"fields", {{"offsetGroups", groups}}}},
                     Json{{"type", "TimeOptimizator"},
                          {"fields",
                           {{"offsetGroupController", Ref(timelineId, "OffsetGroupController")},
                            {"player", 1},
                            {"timePointDatas", datas}}}}});
    objects.push_back(timeline);

    // Chunks: the decoration near the start, then sections of the level by x; the switch points
    // are where, along the run, the set of chunks around the character changes.
    if (scenery.empty()) return;
    const float x0 = path.front().x0;
    std::vector<std::vector<const Decoration*>> chunkContents(1);
    std::map<int, size_t> chunkOfBin;
    for (const Decoration* d : scenery) {
        auto [lo, hi] = DecorationExtent(*d);
        if (hi >= x0 - kChunkBehind && lo <= x0 + kChunkAhead) {
            chunkContents[0].push_back(d);
            continue;
        }
        const int bin = static_cast<int>(std::floor(d->x / kChunkWidth));
        auto [it, fresh] = chunkOfBin.emplace(bin, chunkContents.size());
        if (fresh) chunkContents.emplace_back();
        chunkContents[it->second].push_back(d);
    }
    std::vector<std::pair<float, float>> extents;
    for (auto& c : chunkContents) {
        float lo = 1e30f, hi = -1e30f;
        for (const Decoration* d : c) {
            auto [a, b] = DecorationExtent(*d);
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
        extents.emplace_back(lo, hi);
    }
    auto needed = [&](float x) {
        std::set<int> out;
        for (size_t i = 0; i < extents.size(); ++i)
            if (extents[i].second >= x - kChunkBehind && extents[i].first <= x + kChunkAhead)
                out.insert(static_cast<int>(i));
        return out;
    };
    auto legAt = [&](float s) -> const Leg& {
        for (const Leg& leg : path)
            if (s <= leg.s1) return leg;
        return path.back();
    };
    Json states = Json::array();
    std::set<int> current = needed(x0);
    current.insert(0);  // chunk 0 keeps its authored state: on
    const bool needsFirstSwitch = current.size() > 1;
    if (needsFirstSwitch) {
        Json on = Json::array();
        for (int c : current)
            if (c != 0) on.push_back(c);
        const float sx = path.front().XAt(0.5f);
        states.push_back(Json{{"activateChunkIds", on},
                              {"deactivateChunkIds", Json::array()},
                              {"triggerPosition", Json::array({Num(sx), 10})}});
    }
    for (float s = 1; s <= path.back().s1; s += 1) {
        const float x = legAt(s).XAt(s);
        std::set<int> want = needed(x);
        if (want == current) continue;
        Json on = Json::array(), off = Json::array();
        for (int c : want)
            if (!current.count(c)) on.push_back(c);
        for (int c : current)
            if (!want.count(c)) off.push_back(c);
        states.push_back(Json{{"activateChunkIds", on},
                              {"deactivateChunkIds", off},
                              {"triggerPosition", Json::array({Dist(x), 10})}});
        current = want;
    }
    Json chunkRefs = Json::array();
    for (size_t i = 0; i < chunkContents.size(); ++i) {
        const int id = nextId++;
        chunkRefs.push_back(id);
        Json chunk = Object(id, "Chunk " + std::to_string(i));
        // Chunk 0 is on from the start; the others wait for their switch point.
        if (i > 0) chunk["active"] = false;
        Json children = Json::array();
        for (const Decoration* d : chunkContents[i]) {
            const int did = nextId;
            nextId += d->kind == DecorationKind::Sparks ? 2 : 1;
            children.push_back(DecorationObject(*d, did, level));
        }
        chunk["children"] = children;
        objects.push_back(chunk);
    }
    if (states.empty()) return;
    Json controller = Object(nextId++, "Chunks", Json{{"position", Vec(x0, 10, 0)}});
    controller["layer"] = 4;  // Zones: the character's colliders enter it
    controller["components"] = Json::array(
        {Json{{"type", "BoxCollider"},
              {"fields", {{"isTrigger", true}, {"movable", true}, {"size", Json::array({1, 60})}}}},
         Json{{"type", "Chunks_Controller"}, {"fields", {{"chunks", chunkRefs}, {"chunksStates", states}}}}});
    objects.push_back(controller);
}

}  // namespace cadence::level
