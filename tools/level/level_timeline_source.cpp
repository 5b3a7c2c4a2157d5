/*
 * Turns the "timeline" and "decoration" parts of a level's JSON, and the timing fields of a piece,
 * into plain structs. Timeline settings have to be parsed first: pieces and decoration store
 * offset groups as indexes into them, and pieces fall back on their animations. Reading goes
 * through a small reader that checks type and range and throws LevelSourceError with file, line
 * and field, so parsing stops at the first bad value. Decoration placed by beat also needs the
 * level's tempo, offset and run to be filled in, because beats are converted to positions while
 * reading.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "tools/level/json_lines.h"
#include "tools/level/level_source.h"

namespace cadence::level {

namespace {

using Json = nlohmann::ordered_json;

// Holds references only, so it must not outlive the document and file name it was built from.
struct Reader {
    const LinedJson& doc;
    const std::string& file;

    [[noreturn]] void Fail(const std::string& ptr, const std::string& field, const std::string& msg) const {
        int line = doc.LineOf(ptr);
        // A JSON pointer without a line of its own, such as a key that is absent, is reported at
        // its parent: "/decoration/3/y" falls back to "/decoration/3". Only one level up is tried.
        if (line == 0) line = doc.LineOf(ptr.substr(0, ptr.rfind('/')));
        throw LevelSourceError(file, line, field, msg);
    }
    float Number(const Json& o, const std::string& ptr, const std::string& key, const std::string& field,
                 float fallback, float lo, float hi) const {
        // An absent key returns the fallback without a range check, so callers must pass a
        // fallback that is valid itself. Both bounds are inclusive for values that are present.
        if (!o.contains(key)) return fallback;
        const Json& v = o[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            Fail(ptr + "/" + key, field, "must be a number");
        const float f = v.get<float>();
        if (f < lo || f > hi)
            Fail(ptr + "/" + key, field, "must be between " + Text(lo) + " and " + Text(hi));
        return f;
    }
    // The key must exist, since indexing a const JSON object with a missing key is undefined;
    // callers test contains() first. An empty `allowed` list accepts any string, as group names
    // and colours need.
    std::string Name(const Json& o, const std::string& ptr, const std::string& key, const std::string& field,
                     const std::vector<std::string>& allowed) const {
        const Json& v = o[key];
        if (!v.is_string()) Fail(ptr + "/" + key, field, "must be a string");
        const std::string s = v.get<std::string>();
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), s) == allowed.end()) {
            std::string list;
            for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
            Fail(ptr + "/" + key, field, "is \"" + s + "\"; expected one of " + list);
        }
        return s;
    }
    // Rejects misspelt keys, which would otherwise silently leave a default in place. `where` is a
    // prefix that already ends in a dot, so the key is simply appended.
    void OnlyKnown(const Json& o, const std::string& ptr, const std::string& where,
                   const std::set<std::string>& known) const {
        for (auto& [k, v] : o.items())
            if (!known.count(k)) Fail(ptr + "/" + k, where + k, "is not a known field");
    }
    static std::string Text(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
};

std::vector<std::string> KindNames(bool withStar) {
    std::vector<std::string> names;
    if (withStar) names.emplace_back("*");
    for (auto& k : PieceKinds()) names.emplace_back(k.name);
    return names;
}

/// "fade" for every kind, or {"spike": "grow", "*": "fade"}.
std::vector<std::pair<std::string, std::string>> ReadAnimationChoice(const Reader& r, const Json& t,
                                                                     const std::string& key) {
    const std::string ptr = "/timeline/" + key;
    const Json& v = t[key];
    std::vector<std::pair<std::string, std::string>> out;
    // The short form becomes a single "*" entry, so lookups treat both forms alike.
    if (v.is_string()) {
        out.emplace_back("*", r.Name(t, "/timeline", key, "timeline." + key, AnimationNames()));
        return out;
    }
    if (!v.is_object())
        r.Fail(ptr, "timeline." + key, "must be an animation name or an object by piece kind");
    const auto kinds = KindNames(true);
    for (auto& [kind, name] : v.items()) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            r.Fail(ptr + "/" + kind, "timeline." + key + "." + kind, "is not a piece kind (or \"*\")");
        out.emplace_back(kind, r.Name(v, ptr, kind, "timeline." + key + "." + kind, AnimationNames()));
    }
    // A table by kind may leave "*" out: {"spike": "grow"} becomes spike grow, everything else
    // fade.
    if (std::none_of(out.begin(), out.end(), [](auto& e) { return e.first == "*"; }))
        out.emplace_back("*", "fade");
    return out;
}

// Two passes, because the table keeps the author's order: with {"*": "fade", "spike": "grow"}, one
// pass accepting either match would give spikes "fade". The final return only matters for a table
// without "*", which the parser does not produce.
std::string Lookup(const std::vector<std::pair<std::string, std::string>>& table, const std::string& kind) {
    for (auto& [k, v] : table)
        if (k == kind) return v;
    for (auto& [k, v] : table)
        if (k == "*") return v;
    return "fade";
}

}  // namespace

const std::vector<std::string>& AnimationNames() {
    // Built on the first call and kept for the whole program, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {"none", "fade",      "colour",     "slide",
                                                   "grow", "fadeSlide", "colourSlide"};
    return names;
}

std::string TimelineSettings::AppearFor(const std::string& kind) const {
    return Lookup(appear, kind);
}
std::string TimelineSettings::DisappearFor(const std::string& kind) const {
    return Lookup(disappear, kind);
}

int TimelineSettings::GroupIndex(const std::string& name) const {
    // The comparison is exact and case-sensitive. Searching from 0 includes the implicit group, so
    // "Default" resolves to 0 rather than -1.
    for (size_t i = 0; i < offsetGroups.size(); ++i)
        if (offsetGroups[i].name == name) return static_cast<int>(i);
    return -1;
}

TimelineSettings ParseTimelineSettings(const LinedJson& doc, const std::string& file) {
    Reader r{doc, file};
    TimelineSettings s;
    const Json& root = doc.value;
    // Without a timeline section the struct's own initial values apply.
    if (!root.contains("timeline")) return s;
    const Json& t = root["timeline"];
    if (!t.is_object()) r.Fail("/timeline", "timeline", "must be an object");
    r.OnlyKnown(t, "/timeline", "timeline.",
                {"appear", "disappear", "appearSeconds", "disappearSeconds", "behind", "offsetGroups"});
    if (t.contains("appear")) s.appear = ReadAnimationChoice(r, t, "appear");
    if (t.contains("disappear")) s.disappear = ReadAnimationChoice(r, t, "disappear");
    // When the section exists but a key is missing, the fallback given here overwrites the
    // struct's initial value. The two must therefore stay equal (0.4, 0.4 and 8), or an empty
    // "timeline" would behave differently from none.
    s.appearSeconds = r.Number(t, "/timeline", "appearSeconds", "timeline.appearSeconds", 0.4f, 0.05f, 2);
    s.disappearSeconds =
        r.Number(t, "/timeline", "disappearSeconds", "timeline.disappearSeconds", 0.4f, 0.05f, 2);
    s.behind = r.Number(t, "/timeline", "behind", "timeline.behind", 8, 2, 15);
    if (t.contains("offsetGroups")) {
        const Json& groups = t["offsetGroups"];
        if (!groups.is_array()) r.Fail("/timeline/offsetGroups", "timeline.offsetGroups", "must be a list");
        for (size_t i = 0; i < groups.size(); ++i) {
            const std::string ptr = "/timeline/offsetGroups/" + std::to_string(i);
            const std::string where = "timeline.offsetGroups[" + std::to_string(i) + "].";
            const Json& g = groups[i];
            if (!g.is_object() || !g.contains("name")) r.Fail(ptr, where + "name", "a group needs a name");
            r.OnlyKnown(g, ptr, where, {"name", "offset"});
            OffsetGroupSource group{r.Name(g, ptr, "name", where + "name", {}),
                                    r.Number(g, ptr, "offset", where + "offset", 0, -20, 40)};
            // Checked against the groups gathered so far, which start with "Default", so that name
            // cannot be redefined either. Because of that first entry, the author's group at list
            // position 0 gets index 1.
            if (s.GroupIndex(group.name) >= 0) r.Fail(ptr + "/name", where + "name", "is already a group");
            s.offsetGroups.push_back(group);
        }
    }
    return s;
}

// The piece's kind, width and height must be set before this call, since the check at the end
// reads them. `ptr` must point at an existing element; at() throws otherwise.
void ParsePieceTimeline(const LinedJson& doc, const std::string& file, const std::string& ptr,
                        const std::string& where, const TimelineSettings& settings, Piece& piece) {
    Reader r{doc, file};
    const Json& p = doc.value.at(nlohmann::ordered_json::json_pointer(ptr));
    if (p.contains("appear")) piece.appear = r.Name(p, ptr, "appear", where + "appear", AnimationNames());
    if (p.contains("disappear"))
        piece.disappear = r.Name(p, ptr, "disappear", where + "disappear", AnimationNames());
    for (const char* key : {"appearGroup", "disappearGroup"}) {
        if (!p.contains(key)) continue;
        const std::string name = r.Name(p, ptr, key, where + key, {});
        const int index = settings.GroupIndex(name);
        if (index < 0) r.Fail(ptr + "/" + key, where + key, "names no group of timeline.offsetGroups");
        (std::string(key) == "appearGroup" ? piece.appearGroup : piece.disappearGroup) = index;
    }
    // Growing scales both ways alike: a block must be square to keep its shape.
    if (piece.kind == PieceKind::Block && piece.width != piece.height) {
        const std::string kind = Info(piece.kind).name;
        // The piece's own animation wins over the one for its kind, so a 2 by 1 block is refused
        // even when "grow" comes only from the timeline settings, and is accepted if it overrides
        // both with, say, "fade".
        const std::string appear = piece.appear.empty() ? settings.AppearFor(kind) : piece.appear;
        const std::string disappear = piece.disappear.empty() ? settings.DisappearFor(kind) : piece.disappear;
        if (appear == "grow" || disappear == "grow") {
            // If both animations grow, the appear one is reported. The error points at the piece
            // itself when the animation was inherited, as there is no such key to point at.
            const char* key = appear == "grow" ? "appear" : "disappear";
            r.Fail(p.contains(key) ? ptr + "/" + key : ptr, where + key,
                   "only square blocks grow and shrink");
        }
    }
}

// Gives path length, not x, so it keeps increasing through turns. The offset is converted to beats
// first: 200 ms at tempo 120 is 0.2 * 120 / 60 = 0.4 beats, so beat 4 lies at 4.4 times the units
// per beat.
float PathAtBeat(const LevelSource& src, float beat) {
    return (beat + src.offsetMs / 1000.0f * src.tempo / 60.0f) * src.UnitsPerBeat();
}

std::vector<Decoration> ParseDecoration(const LinedJson& doc, const std::string& file,
                                        const LevelSource& src) {
    Reader r{doc, file};
    std::vector<Decoration> out;
    const Json& root = doc.value;
    if (!root.contains("decoration")) return out;
    const Json& list = root["decoration"];
    if (!list.is_array()) r.Fail("/decoration", "decoration", "must be a list");
    static const std::vector<std::pair<std::string, DecorationKind>> kinds = {
        {"light", DecorationKind::Light},     {"arrow", DecorationKind::Arrow},
        {"spinner", DecorationKind::Spinner}, {"sparks", DecorationKind::Sparks},
        {"pillar", DecorationKind::Pillar},   {"flash", DecorationKind::Flash}};
    std::vector<std::string> kindNames;
    for (auto& k : kinds) kindNames.push_back(k.first);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string ptr = "/decoration/" + std::to_string(i);
        const std::string where = "decoration[" + std::to_string(i) + "].";
        const Json& d = list[i];
        if (!d.is_object() || !d.contains("type")) r.Fail(ptr, where + "type", "needs a type");
        r.OnlyKnown(
            d, ptr, where,
            {"type", "x", "beat", "dx", "y", "size", "height", "count", "spacing", "color", "group", "note"});
        Decoration base;
        const std::string type = r.Name(d, ptr, "type", where + "type", kindNames);
        // Always finds a match, since the name was just checked against this same table.
        for (auto& k : kinds)
            if (k.first == type) base.kind = k.second;
        base.line = doc.LineOf(ptr);
        if (int(d.contains("x")) + int(d.contains("beat")) != 1)
            r.Fail(ptr, where + "x", "give exactly one of x or beat");
        const bool flash = base.kind == DecorationKind::Flash;
        // A flash given only x passes the previous check and is stopped here; its trigger distance
        // can only be worked out from a beat.
        if (flash && !d.contains("beat")) r.Fail(ptr, where + "beat", "a flash is placed by its beat");
        const float dx = r.Number(d, ptr, "dx", where + "dx", 0, -1000, 1000);
        // Both arrays are indexed by the enum's value, so their order must follow DecorationKind
        // and a new kind needs an entry in each. A pillar is 4 and gets y 0 and size 1.5.
        const float defaultY[] = {6, 2.5f, 7, 3, 0, 4};
        const float defaultSize[] = {3, 1.2f, 1.6f, 1, 1.5f, 18};
        const int k = static_cast<int>(base.kind);
        base.y = r.Number(d, ptr, "y", where + "y", defaultY[k], -50, 60);
        base.size = r.Number(d, ptr, "size", where + "size", defaultSize[k], 0.1f, 40);
        base.height = r.Number(d, ptr, "height", where + "height",
                               base.kind == DecorationKind::Pillar ? 8.0f : 0.0f, 0, 60);
        if (d.contains("height") && base.kind != DecorationKind::Pillar)
            r.Fail(ptr + "/height", where + "height", "only pillars have a height");
        if (d.contains("color")) {
            base.color = r.Name(d, ptr, "color", where + "color", {});
            // The length test comes first and keeps an empty string from being indexed. Lengths 7
            // and 9 are the hash plus six or eight digits.
            const bool hex = (base.color.size() == 7 || base.color.size() == 9) && base.color[0] == '#' &&
                             std::all_of(base.color.begin() + 1, base.color.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
            if (!hex) r.Fail(ptr + "/color", where + "color", "must be \"#rrggbb\" or \"#rrggbbaa\"");
        }
        if (d.contains("group")) {
            if (!flash) r.Fail(ptr + "/group", where + "group", "only flashes have an offset group");
            base.group = src.timeline.GroupIndex(r.Name(d, ptr, "group", where + "group", {}));
            if (base.group < 0)
                r.Fail(ptr + "/group", where + "group", "names no group of timeline.offsetGroups");
        }
        // Read as a number and then tested, so 2.5 is refused instead of being cut to 2.
        const float count = r.Number(d, ptr, "count", where + "count", 1, 1, 200);
        if (std::floor(count) != count) r.Fail(ptr + "/count", where + "count", "must be a whole number");
        const float spacing = r.Number(d, ptr, "spacing", where + "spacing", 4, 0, 200);
        std::optional<float> beat;
        if (d.contains("beat")) beat = r.Number(d, ptr, "beat", where + "beat", 0, 0, 100000);
        const float x0 = d.contains("x") ? r.Number(d, ptr, "x", where + "x", 0, -100000, 100000) : 0;
        for (int n = 0; n < static_cast<int>(count); ++n) {
            Decoration e = base;
            if (beat) {
                // A row placed by beat follows the run: each one `spacing` beats later for flashes,
                // `spacing` units further along for the rest.
                const float b = flash ? *beat + spacing * static_cast<float>(n) : *beat;
                // For everything but flashes b is the same on each pass, so the row extends in a
                // straight line from one point, using the direction there even if the run turns
                // further on.
                const auto [bx, bsign] = src.XAtBeat(b);
                e.sign = bsign;
                // Offsets count along the run, so they flip on a leftward leg: with bx 100, dx 3
                // and spacing 4, three lights stand at 97, 93 and 89.
                e.x = bx + e.sign * dx;
                if (!flash) e.x += e.sign * spacing * static_cast<float>(n);
                // Flashes step in beats instead: beat 8, spacing 4 and count 3 trigger at beats 8,
                // 12 and 16. Here dx is added unsigned, because path length grows whichever way
                // the run heads.
                if (flash) e.along = PathAtBeat(src, b) + dx;
            } else {
                // Placed by x, dx and spacing are plain world offsets towards larger x, whatever
                // the running direction. `along` keeps its initial -1, as flashes never get here.
                e.x = x0 + dx + spacing * static_cast<float>(n);
                e.sign = src.direction == "Right" ? 1.0f : -1.0f;
            }
            out.push_back(e);
        }
    }
    return out;
}

}  // namespace cadence::level
