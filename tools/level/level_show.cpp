/*
 * Reads a level's optional "show" (colours, pulses, textures, shakes, particles and moving blocks
 * timed to the music) into the level, then turns it into scene objects. Parsing comes first and
 * does the checking: it converts bar-and-beat moments to beats counted from zero, turns names into
 * indexes, sorts each timed list and throws on the first fault. Building then relies on those
 * indexes, sorted lists and parallel arrays without checking them again. Both halves share the
 * level's show record, and zone placement goes through the level's own beat-to-x mapping. Objects
 * refer to one another by the fixed ids below, so a changed id must change in both its object and
 * its references.
 */
#include "tools/level/level_show.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "tools/level/json_lines.h"
#include "tools/level/level_source.h"

namespace cadence::level {

using Json = nlohmann::ordered_json;

namespace {

// Ids of the show's objects: below the pieces (1000 on), above the kit's.
constexpr int kBeatsId = 800;
constexpr int kColorsId = 801;
constexpr int kTexturesId = 802;
constexpr int kShakesId = 803;
constexpr int kParticlesId = 804;
constexpr int kEventsId = 805;
// Movers take consecutive ids from here in list order, which leaves room for 180 of them (820 to
// 999) before the pieces' ids begin at 1000.
constexpr int kFirstMoverId = 820;
constexpr int kZonesLayer = 4;  // "Zones": touches the character only
// Half of this offsets a zone so that it touches the character's front edge on the beat. The whole
// of it goes into the minimum spacing between two zones of one trigger.
constexpr float kCharacterWidth = 1;

// Field readers for the show. A check that fails throws through Fail, so a value that comes back
// has passed its check. The document is held by reference and must outlive the reader; the file
// name is copied.
class ShowReader {
  public:
    ShowReader(const LinedJson& doc, std::string file) : doc_(doc), file_(std::move(file)) {}

    // Throws with the line of the value at ptr, or of its nearest parent that has a line, which is
    // what makes an error about an absent field point at the object it belongs in. For
    // "/show/slots" with no such value the walk cuts back to "/show". A non-empty ptr must start
    // with '/': otherwise rfind finds nothing to cut and the walk would not get shorter. If no
    // parent has a line, 0 is reported.
    [[noreturn]] void Fail(const std::string& ptr, const std::string& field, const std::string& msg) const {
        int line = doc_.LineOf(ptr);
        for (std::string p = ptr; line == 0 && !p.empty(); p = p.substr(0, p.rfind('/')))
            line = doc_.LineOf(p);
        throw LevelSourceError(file_, line, field, msg);
    }
    int Line(const std::string& ptr) const { return doc_.LineOf(ptr); }

    // Refuses misspelt keys, which would otherwise be passed over in silence. It also proves that
    // obj is an object, so callers run it before they look fields up. A "note" in a known list is
    // accepted for authors and read by nobody here.
    void OnlyKnown(const Json& obj, const std::string& ptr, const std::string& where,
                   const std::set<std::string>& known) const {
        if (!obj.is_object()) Fail(ptr, where, "must be an object");
        for (auto& [k, v] : obj.items())
            if (!known.count(k)) Fail(ptr + "/" + k, where + "." + k, "is not a known field");
    }

    // Reads a number within lo to hi, both included. Passing no fallback makes the field required.
    // A fallback is returned as it is, without the range check, so it has to lie in range already.
    float Number(const Json& obj, const std::string& ptr, const std::string& key, const std::string& where,
                 std::optional<float> fallback, float lo, float hi) const {
        // The lookup below works on a const object, where operator[] requires the key to exist;
        // this test has to come first. The same order holds for the other lookups in this class.
        if (!obj.contains(key)) {
            if (fallback) return *fallback;
            Fail(ptr, where + "." + key, "is missing");
        }
        const Json& v = obj[key];
        // NaN has to be stopped here, because both comparisons in the range check below are false
        // for it and would let it through.
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            Fail(ptr + "/" + key, where + "." + key, "must be a number");
        // The comparison is made after narrowing to float, so a limit written in the source is
        // accepted: 0.05 in the text becomes the same float as a lo of 0.05f, while as a double it
        // could fall on the wrong side.
        float f = v.get<float>();
        if (f < lo || f > hi) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "must be from %g to %g", static_cast<double>(lo),
                          static_cast<double>(hi));
            Fail(ptr + "/" + key, where + "." + key, buf);
        }
        return f;
    }

    // As with Number, no fallback means the field is required. Empty text is accepted here;
    // AssetPath is the one that refuses it.
    std::string Text(const Json& obj, const std::string& ptr, const std::string& key,
                     const std::string& where, std::optional<std::string> fallback) const {
        if (!obj.contains(key)) {
            if (fallback) return *fallback;
            Fail(ptr, where + "." + key, "is missing");
        }
        if (!obj[key].is_string()) Fail(ptr + "/" + key, where + "." + key, "must be a string");
        return obj[key].get<std::string>();
    }

    // Text with the path rules added: relative, with forward slashes only and without ".."
    // anywhere, even inside a file name such as "a..b". The fallback goes through the same test,
    // so a default path must obey the rules too.
    std::string AssetPath(const Json& obj, const std::string& ptr, const std::string& key,
                          const std::string& where, std::optional<std::string> fallback) const {
        std::string s = Text(obj, ptr, key, where, fallback);
        if (s.empty() || s[0] == '/' || s.find("..") != std::string::npos ||
            s.find('\\') != std::string::npos)
            Fail(ptr + "/" + key, where + "." + key, "must be an asset path inside content/assets");
        return s;
    }

    ShowColor ColorAt(const Json& v, const std::string& ptr, const std::string& field) const {
        if (!v.is_array() || v.size() < 3 || v.size() > 4)
            Fail(ptr, field, "must be a colour [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so a three-channel colour is opaque: [1, 0.5, 0] gives (1, 0.5, 0,
        // 1).
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) Fail(ptr, field, "must be a colour [r, g, b] or [r, g, b, a]");
            c[i] = v[i].get<float>();
            // Written as a negated "within range" so that NaN fails as well; Pair and Moment use
            // the same form.
            if (!(c[i] >= 0 && c[i] <= 1)) Fail(ptr, field, "colour channels go from 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }

    // Reads two numbers that share one range. The caller gives them their meaning: an offset for a
    // step's "to", a width and height for its "size".
    std::pair<float, float> Pair(const Json& v, const std::string& ptr, const std::string& field, float lo,
                                 float hi) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(ptr, field, "must be [x, y]");
        float a = v[0].get<float>(), b = v[1].get<float>();
        if (!(a >= lo && a <= hi && b >= lo && b <= hi)) Fail(ptr, field, "is out of range");
        return {a, b};
    }

    /// [bar] or [bar, beat]: bar from 1, beat within the bar from 1 (fractions allowed).
    float Moment(const Json& v, const std::string& ptr, const std::string& field, int beatsPerBar) const {
        if (!v.is_array() || v.empty() || v.size() > 2 || !v[0].is_number() ||
            (v.size() == 2 && !v[1].is_number()))
            Fail(ptr, field, "must be [bar] or [bar, beat]");
        float bar = v[0].get<float>();
        float beat = v.size() == 2 ? v[1].get<float>() : 1.0f;
        if (bar < 1 || std::floor(bar) != bar || bar > 10000)
            Fail(ptr, field, "bars are whole numbers from 1");
        // The upper end is open so that a moment has one spelling: in a bar of 4 beats, 4.5 is
        // accepted, but 5 is refused because it is beat 1 of the next bar.
        if (!(beat >= 1 && beat < beatsPerBar + 1))
            Fail(ptr, field,
                 "the beat lies within the bar: from 1 to below " + std::to_string(beatsPerBar + 1));
        // Both counts start at 1 in the source and at 0 from here on. With 4 beats to the bar, [3,
        // 2.5] gives 2 * 4 + 1.5 = 9.5, and [1] gives 0.
        return (bar - 1) * static_cast<float>(beatsPerBar) + (beat - 1);
    }

    // Resolves a reference given either as a zero-based index or as a name, and returns a valid
    // index into names. If a name occurs twice the first one wins, and the later one can be
    // reached only by index. A number with a fraction part, such as 1.0, is not an integer to the
    // JSON library and ends at the last Fail.
    int IndexOf(const std::vector<std::string>& names, const Json& v, const std::string& ptr,
                const std::string& field, const char* what) const {
        if (v.is_number_integer()) {
            int i = v.get<int>();
            if (i < 0 || i >= static_cast<int>(names.size()))
                Fail(ptr, field, std::string("no ") + what + " with that index");
            return i;
        }
        if (v.is_string()) {
            auto it = std::find(names.begin(), names.end(), v.get<std::string>());
            if (it == names.end()) Fail(ptr, field, std::string("names no ") + what + " of the show");
            return static_cast<int>(it - names.begin());
        }
        Fail(ptr, field, std::string("must name a ") + what);
    }

  private:
    const LinedJson& doc_;
    std::string file_;
};

double Num(float v) {
    // The shortest text that reads back the same float: built scenes stay stable.
    char buf[32];
    // Nine significant digits are enough to restore any finite float, so the loop ends with a
    // match. 0.1f stops at the first pass with "0.1", and the scene then holds 0.1 instead of the
    // 0.10000000149 that plain widening would give.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return std::strtod(buf, nullptr);
}

Json ColorNum(const ShowColor& c) {
    return Json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
}
Json Vec2Json(float x, float y) {
    return Json::array({Num(x), Num(y)});
}
// The form in which one component points at another: the object's id plus the component's type
// name. The id must be that of an object in the same scene.
Json Ref(int id, const char* component) {
    return Json{{"object", id}, {"component", component}};
}

}  // namespace

// Distance covered in one step of 0.02: a speed of 10 gives 0.2 units. It is both the lower limit
// for a zone's width and a part of the spacing between zones.
float StepTravel(const LevelSource& level) {
    return level.speed * 0.02f;
}

// Fills level.show from the document's "show" and throws LevelSourceError on the first fault,
// leaving the level partly filled. The level's speed and beats per bar, and whatever XAtBeat and
// UnitsPerBeat draw on, must be set before the call. Results are appended to the lists, so call it
// once per level, on an empty show.
void ParseLevelShow(const LinedJson& doc, const std::string& file, LevelSource& level) {
    const Json& root = doc.value;
    // A level without a show is valid: nothing is touched, and "present" keeps the value it had.
    if (!root.contains("show")) return;
    ShowReader r(doc, file);
    const Json& s = root["show"];
    const std::string sp = "/show";
    r.OnlyKnown(s, sp, "show",
                {"slots", "palettes", "startPalette", "crossFade", "shapes", "beats", "pulses",
                 "paletteChanges", "textures", "textureChanges", "shakes", "particles", "movers", "zoneWidth",
                 "zoneHeight", "zoneY", "note"});
    LevelShow& show = level.show;
    show.present = true;
    const int bpb = level.beatsPerBar;

    // Colour slots: name -> music-color record.
    if (!s.contains("slots") || !s["slots"].is_object() || s["slots"].empty())
        r.Fail(sp + "/slots", "show.slots", "must map slot names to colour-slot records");
    // slotNames and slotRecords are parallel, in the order of the source, because the JSON type
    // keeps its keys in order. That index is the slot's number from here on, and palette colours
    // are stored by it.
    for (auto& [name, path] : s["slots"].items()) {
        show.slotNames.push_back(name);
        show.slotRecords.push_back(r.AssetPath(s["slots"], sp + "/slots", name, "show.slots", std::nullopt));
    }

    // Palettes: a colour for every slot.
    if (!s.contains("palettes") || !s["palettes"].is_array() || s["palettes"].empty())
        r.Fail(sp + "/palettes", "show.palettes", "must be a list of palettes");
    // Kept beside show.palettes just so that startPalette and paletteChanges can be resolved by
    // name or index through IndexOf.
    std::vector<std::string> paletteNames;
    for (size_t i = 0; i < s["palettes"].size(); ++i) {
        const std::string ptr = sp + "/palettes/" + std::to_string(i);
        const std::string where = "show.palettes[" + std::to_string(i) + "]";
        const Json& p = s["palettes"][i];
        if (!p.is_object()) r.Fail(ptr, where, "must be an object");
        ShowPalette palette;
        palette.name = r.Text(p, ptr, "name", where, std::nullopt);
        // This loop refuses keys that are not slots and the next one demands each slot. Together
        // they leave palette.colors with exactly one colour per slot, in slot order, which
        // AppendShowObjects relies on when it indexes colors by slot.
        for (auto& [k, v] : p.items()) {
            if (k != "name" &&
                std::find(show.slotNames.begin(), show.slotNames.end(), k) == show.slotNames.end())
                r.Fail(ptr + "/" + k, where + "." + k, "is not a slot of the show");
        }
        for (const std::string& slot : show.slotNames) {
            if (!p.contains(slot))
                r.Fail(ptr, where + "." + slot, "is missing: a palette colours every slot");
            palette.colors.push_back(r.ColorAt(p[slot], ptr + "/" + slot, where + "." + slot));
        }
        paletteNames.push_back(palette.name);
        show.palettes.push_back(palette);
    }
    if (s.contains("startPalette"))
        show.startPalette =
            r.IndexOf(paletteNames, s["startPalette"], sp + "/startPalette", "show.startPalette", "palette");
    show.crossFade = r.Number(s, sp, "crossFade", "show", 0.5f, 0.05f, 10);
    show.zoneWidth = r.Number(s, sp, "zoneWidth", "show", 0.5f, 0.01f, 10);
    show.zoneHeight = r.Number(s, sp, "zoneHeight", "show", 30.0f, 1, 200);
    show.zoneY = r.Number(s, sp, "zoneY", "show", 5.0f, -100, 100);
    const float travel = StepTravel(level);
    // With a zone thinner than a step's travel, the character could be in front of it at one step
    // and past it at the next. At speed 30 the travel is 0.6, so the default width of 0.5 becomes
    // 0.6 and the author gets a note, not an error. The widening has to come before the spacing
    // check further down, which uses the final width.
    if (show.zoneWidth < travel) {
        char note[200];
        std::snprintf(
            note, sizeof note,
            "show.zoneWidth %g is thinner than one physics step's travel at speed %g; widened to %g units",
            static_cast<double>(show.zoneWidth), static_cast<double>(level.speed),
            static_cast<double>(travel));
        level.notes.push_back(note);
        show.zoneWidth = travel;
    }

    // Pulse shapes and the beats (slot groups) that use them.
    if (s.contains("beats")) {
        if (!s["beats"].is_array()) r.Fail(sp + "/beats", "show.beats", "must be a list");
        for (size_t i = 0; i < s["beats"].size(); ++i) {
            const std::string ptr = sp + "/beats/" + std::to_string(i);
            const std::string where = "show.beats[" + std::to_string(i) + "]";
            const Json& b = s["beats"][i];
            r.OnlyKnown(b, ptr, where, {"name", "slots", "shapes"});
            ShowBeat beat;
            beat.name = r.Text(b, ptr, "name", where, std::nullopt);
            if (!b.contains("slots") || !b["slots"].is_array() || b["slots"].empty())
                r.Fail(ptr + "/slots", where + ".slots", "must list the slots this beat pulses");
            for (size_t k = 0; k < b["slots"].size(); ++k) {
                const std::string sptr = ptr + "/slots/" + std::to_string(k);
                // An index or a name in the source ends up as the slot's name, so the lookup in
                // AppendShowObjects is bound to find it.
                beat.slots.push_back(show.slotNames[static_cast<size_t>(
                    r.IndexOf(show.slotNames, b["slots"][k], sptr, where + ".slots", "slot"))]);
            }
            if (!b.contains("shapes") || !b["shapes"].is_object() || b["shapes"].empty())
                r.Fail(ptr + "/shapes", where + ".shapes", "must map shape names to {color, up, down}");
            // The first beat fixes the set of shape names and their order. A pulse stores just a
            // shape number, and that number must mean the same shape in whichever beat it is
            // applied to.
            if (show.shapeNames.empty()) {
                for (auto& [name, v] : b["shapes"].items()) show.shapeNames.push_back(name);
            }
            // Extra names are refused here and missing ones in the loop below. Shapes are then
            // stored in the first beat's order, not in the order this beat writes them.
            for (auto& [name, v] : b["shapes"].items()) {
                if (std::find(show.shapeNames.begin(), show.shapeNames.end(), name) == show.shapeNames.end())
                    r.Fail(ptr + "/shapes/" + name, where + ".shapes." + name,
                           "every beat has the same shape names as the first");
            }
            for (const std::string& name : show.shapeNames) {
                const std::string hptr = ptr + "/shapes/" + name;
                const std::string hwhere = where + ".shapes." + name;
                if (!b["shapes"].contains(name)) r.Fail(ptr + "/shapes", hwhere, "is missing");
                const Json& h = b["shapes"][name];
                r.OnlyKnown(h, hptr, hwhere, {"color", "up", "down"});
                ShowShape shape;
                if (!h.contains("color")) r.Fail(hptr, hwhere + ".color", "is missing");
                shape.color = r.ColorAt(h["color"], hptr + "/color", hwhere + ".color");
                shape.up = r.Number(h, hptr, "up", hwhere, 0.05f, 0, 5);
                shape.down = r.Number(h, hptr, "down", hwhere, 0.25f, 0, 5);
                beat.shapes.push_back(shape);
            }
            show.beats.push_back(beat);
        }
    }

    // Gives null for an absent list, so that its section is skipped, and fails on anything that is
    // not a list. An empty list is not null: its section is entered and the loop runs zero times.
    // The pointer leads into doc and stays valid as long as doc does.
    auto list = [&](const char* key) -> const Json* {
        if (!s.contains(key)) return nullptr;
        if (!s[key].is_array()) r.Fail(sp + "/" + key, std::string("show.") + key, "must be a list");
        return &s[key];
    };
    auto at = [&](const Json& e, const std::string& ptr, const std::string& where) {
        if (!e.contains("at")) r.Fail(ptr, where + ".at", "is missing: [bar, beat]");
        return r.Moment(e["at"], ptr + "/at", where + ".at", bpb);
    };

    // Pulses: single moments, or runs from one moment up to (not including) another.
    if (const Json* pulses = list("pulses")) {
        // A pulse's shape is an index into shapeNames, which only the beats fill. The test applies
        // to an empty pulses list as well.
        if (show.beats.empty()) r.Fail(sp + "/pulses", "show.pulses", "pulses need show.beats");
        for (size_t i = 0; i < pulses->size(); ++i) {
            const std::string ptr = sp + "/pulses/" + std::to_string(i);
            const std::string where = "show.pulses[" + std::to_string(i) + "]";
            const Json& p = (*pulses)[i];
            r.OnlyKnown(p, ptr, where, {"at", "from", "to", "every", "skip", "shape", "note"});
            // Without "shape" a pulse uses shape 0, the first one named by the first beat.
            int shape = p.contains("shape") ? r.IndexOf(show.shapeNames, p["shape"], ptr + "/shape",
                                                        where + ".shape", "pulse shape")
                                            : 0;
            // Equal answers mean both or neither were given, and either case is refused.
            if (p.contains("at") == p.contains("from"))
                r.Fail(ptr, where + ".at", "give either at or from and to");
            if (p.contains("at")) {
                show.pulses.push_back({{at(p, ptr, where), r.Line(ptr)}, shape});
                continue;
            }
            if (!p.contains("to")) r.Fail(ptr, where + ".to", "is missing");
            float from = r.Moment(p["from"], ptr + "/from", where + ".from", bpb);
            float to = r.Moment(p["to"], ptr + "/to", where + ".to", bpb);
            if (to <= from) r.Fail(ptr + "/to", where + ".to", "must come after from");
            // The lower limit of 0.25 keeps the run below moving forward, so it reaches its end.
            float every = r.Number(p, ptr, "every", where, 1.0f, 0.25f, 64);
            std::vector<float> skip;
            if (p.contains("skip")) {
                if (!p["skip"].is_array())
                    r.Fail(ptr + "/skip", where + ".skip", "must be a list of [bar, beat]");
                for (size_t k = 0; k < p["skip"].size(); ++k)
                    skip.push_back(
                        r.Moment(p["skip"][k], ptr + "/skip/" + std::to_string(k), where + ".skip", bpb));
            }
            // Each beat is computed from the start of the run, not added to the one before, so
            // rounding does not pile up over a long run. With 4 beats to the bar, from [1] to [2]
            // every 1 gives beats 0, 1, 2 and 3; beat 4 is the end and is left out. The small
            // tolerance stops a beat that rounds to just under the end from slipping in.
            for (int k = 0;; ++k) {
                float beat = from + every * static_cast<float>(k);
                if (beat >= to - 1e-4f) break;
                // Compared with a tolerance because the beat comes from a multiplication and the
                // skip from a bar and beat. A skip that meets no beat of the run has no effect.
                if (std::any_of(skip.begin(), skip.end(),
                                [&](float b) { return std::fabs(b - beat) < 1e-4f; }))
                    continue;
                // All pulses of a run carry the line of the entry that made them.
                show.pulses.push_back({{beat, r.Line(ptr)}, shape});
            }
        }
    }

    if (const Json* changes = list("paletteChanges")) {
        for (size_t i = 0; i < changes->size(); ++i) {
            const std::string ptr = sp + "/paletteChanges/" + std::to_string(i);
            const std::string where = "show.paletteChanges[" + std::to_string(i) + "]";
            const Json& c = (*changes)[i];
            r.OnlyKnown(c, ptr, where, {"at", "palette", "note"});
            if (!c.contains("palette")) r.Fail(ptr, where + ".palette", "is missing");
            int palette =
                r.IndexOf(paletteNames, c["palette"], ptr + "/palette", where + ".palette", "palette");
            show.paletteChanges.push_back({{at(c, ptr, where), r.Line(ptr)}, palette});
        }
    }

    if (s.contains("textures")) {
        const Json& t = s["textures"];
        const std::string ptr = sp + "/textures";
        r.OnlyKnown(t, ptr, "show.textures", {"material", "layer", "blend", "list", "note"});
        // The show's present values serve as the fallbacks, so a field left out keeps its default.
        show.textureMaterial = r.AssetPath(t, ptr, "material", "show.textures", show.textureMaterial);
        show.textureLayer = r.Text(t, ptr, "layer", "show.textures", show.textureLayer);
        show.blendProperty = r.Text(t, ptr, "blend", "show.textures", show.blendProperty);
        if (!t.contains("list") || !t["list"].is_array() || t["list"].size() < 2)
            r.Fail(ptr + "/list", "show.textures.list", "must list at least two textures");
        for (size_t i = 0; i < t["list"].size(); ++i) {
            const std::string lptr = ptr + "/list/" + std::to_string(i);
            if (!t["list"][i].is_string()) r.Fail(lptr, "show.textures.list", "must be texture paths");
            // AssetPath looks its text up by key, so the bare list entry is wrapped in a one-field
            // object. Its pointer then ends in "/p", which has no line of its own, and Fail climbs
            // back to the line of the list entry.
            Json one = Json{{"p", t["list"][i]}};
            show.textures.push_back(r.AssetPath(one, lptr, "p", "show.textures.list", std::nullopt));
        }
    }
    if (const Json* changes = list("textureChanges")) {
        if (show.textures.empty())
            r.Fail(sp + "/textureChanges", "show.textureChanges", "needs show.textures");
        // A texture change may name its texture by path or by position in the list, and the paths
        // serve as the names.
        std::vector<std::string> names;
        for (size_t i = 0; i < show.textures.size(); ++i) names.push_back(show.textures[i]);
        for (size_t i = 0; i < changes->size(); ++i) {
            const std::string ptr = sp + "/textureChanges/" + std::to_string(i);
            const std::string where = "show.textureChanges[" + std::to_string(i) + "]";
            const Json& c = (*changes)[i];
            r.OnlyKnown(c, ptr, where, {"at", "texture", "note"});
            if (!c.contains("texture")) r.Fail(ptr, where + ".texture", "is missing");
            int texture = r.IndexOf(names, c["texture"], ptr + "/texture", where + ".texture", "texture");
            show.textureChanges.push_back({{at(c, ptr, where), r.Line(ptr)}, texture});
        }
    }

    if (const Json* shakes = list("shakes")) {
        for (size_t i = 0; i < shakes->size(); ++i) {
            const std::string ptr = sp + "/shakes/" + std::to_string(i);
            const std::string where = "show.shakes[" + std::to_string(i) + "]";
            const Json& c = (*shakes)[i];
            r.OnlyKnown(c, ptr, where, {"at", "power", "duration", "note"});
            ShowShake shake;
            shake.beat = at(c, ptr, where);
            shake.line = r.Line(ptr);
            shake.power = r.Number(c, ptr, "power", where, 0.3f, 0, 3);
            shake.duration = r.Number(c, ptr, "duration", where, 0.5f, 0.01f, 10);
            show.shakes.push_back(shake);
        }
    }

    if (const Json* particles = list("particles")) {
        for (size_t i = 0; i < particles->size(); ++i) {
            const std::string ptr = sp + "/particles/" + std::to_string(i);
            const std::string where = "show.particles[" + std::to_string(i) + "]";
            const Json& c = (*particles)[i];
            r.OnlyKnown(c, ptr, where, {"at", "color", "texture", "active", "note"});
            ShowParticles p;
            // The first record is in force from the level start; each later one from its moment.
            if (i == 0) {
                // The first record's beat is not a real moment. The sort and the spacing check
                // below both leave that record out for this reason.
                if (c.contains("at"))
                    r.Fail(ptr + "/at", where + ".at", "the first record holds from the start");
            } else {
                p.beat = at(c, ptr, where);
            }
            p.line = r.Line(ptr);
            if (c.contains("color")) p.color = r.ColorAt(c["color"], ptr + "/color", where + ".color");
            if (c.contains("texture")) p.texture = r.AssetPath(c, ptr, "texture", where, std::nullopt);
            if (c.contains("active")) {
                if (!c["active"].is_boolean())
                    r.Fail(ptr + "/active", where + ".active", "must be true or false");
                p.active = c["active"].get<bool>();
            }
            show.particles.push_back(p);
        }
    }

    if (const Json* movers = list("movers")) {
        for (size_t i = 0; i < movers->size(); ++i) {
            const std::string ptr = sp + "/movers/" + std::to_string(i);
            const std::string where = "show.movers[" + std::to_string(i) + "]";
            const Json& m = (*movers)[i];
            r.OnlyKnown(m, ptr, where,
                        {"name", "x", "beat", "dx", "y", "width", "height", "animationTime", "acceleration",
                         "steps", "note"});
            ShowMover mover;
            mover.name = r.Text(m, ptr, "name", where, "mover-" + std::to_string(i + 1));
            // The same both-or-neither test as for pulses: exactly one of the two must be given.
            if (m.contains("x") == m.contains("beat"))
                r.Fail(ptr, where + ".x", "give exactly one of x or beat");
            float dx = r.Number(m, ptr, "dx", where, 0.0f, -1e5f, 1e5f);
            if (m.contains("x")) {
                mover.x = r.Number(m, ptr, "x", where, std::nullopt, -1e6f, 1e6f) + dx;
            } else {
                // dx is measured along the sign that XAtBeat returns, while with a plain "x" it is
                // simply added. If the beat lies at x = 50 with sign -1, a dx of 3 puts the mover
                // at 47. The result is the block's left edge, since the builder adds half the
                // width to reach the centre.
                auto [x, sign] = level.XAtBeat(r.Number(m, ptr, "beat", where, std::nullopt, 0, 1e5f));
                mover.x = x + sign * dx;
            }
            mover.y = r.Number(m, ptr, "y", where, 0.0f, -100, 100);
            mover.width = r.Number(m, ptr, "width", where, 1.0f, 0.05f, 200);
            mover.height = r.Number(m, ptr, "height", where, 1.0f, 0.05f, 200);
            mover.animationTime = r.Number(m, ptr, "animationTime", where, 1.0f, 0.1f, 20);
            mover.acceleration = r.Number(m, ptr, "acceleration", where, 1.0f, 0.01f, 10);
            if (!m.contains("steps") || !m["steps"].is_array() || m["steps"].empty())
                r.Fail(ptr + "/steps", where + ".steps", "must list the mover's steps");
            for (size_t k = 0; k < m["steps"].size(); ++k) {
                const std::string kptr = ptr + "/steps/" + std::to_string(k);
                const std::string kwhere = where + ".steps[" + std::to_string(k) + "]";
                const Json& st = m["steps"][k];
                r.OnlyKnown(st, kptr, kwhere, {"at", "to", "size", "note"});
                ShowStep step;
                step.beat = at(st, kptr, kwhere);
                step.line = r.Line(kptr);
                // "to" is an offset from the mover's starting centre, not from the previous step,
                // so [0, 0] brings the block back home. "size" is the new size itself.
                if (st.contains("to")) step.to = r.Pair(st["to"], kptr + "/to", kwhere + ".to", -1000, 1000);
                if (st.contains("size"))
                    step.size = r.Pair(st["size"], kptr + "/size", kwhere + ".size", 0.05f, 200);
                if (!step.to && !step.size)
                    r.Fail(kptr, kwhere + ".to", "a step moves (to) or resizes (size) the block");
                mover.steps.push_back(step);
            }
            show.movers.push_back(mover);
        }
    }

    // Every trigger's zones are entered in order, one at a time: sorted by beat, and far enough
    // apart that the character has left one before the next stands in its way.
    const float gap = show.zoneWidth + kCharacterWidth + travel;
    // Takes its own copy of the beats because it sorts them. With a zone width of 0.5 at speed 10
    // the gap is 0.5 + 1 + 0.2 = 1.7 units; at 5 units per beat, entries 0.25 beats apart give
    // 1.25 units and are refused. Two entries on the same beat are 0 apart and fail too. Each
    // trigger is checked on its own, so a pulse and a shake may share a beat.
    auto checkSpacing = [&](std::vector<float> beats, const char* what, int line) {
        std::sort(beats.begin(), beats.end());
        for (size_t i = 1; i < beats.size(); ++i) {
            float apart = (beats[i] - beats[i - 1]) * level.UnitsPerBeat();
            if (apart < gap - 1e-4f) {
                char msg[200];
                std::snprintf(msg, sizeof msg,
                              "two %s %g beats apart: zones need %g units between them (%g given)", what,
                              static_cast<double>(beats[i] - beats[i - 1]), static_cast<double>(gap),
                              static_cast<double>(apart));
                throw LevelSourceError(file, line, std::string("show.") + what, msg);
            }
        }
    };
    auto beatsOf = [](const auto& v) {
        std::vector<float> out;
        for (auto& e : v) out.push_back(e.beat);
        return out;
    };
    auto firstLine = [&](const char* key) { return r.Line(sp + "/" + key); };
    // The source may list moments in any order, and runs can interleave with single pulses. The
    // builder needs beat order: it places each trigger at its first entry, and texture changes
    // depend on the one before.
    std::stable_sort(show.pulses.begin(), show.pulses.end(),
                     [](auto& a, auto& b) { return a.beat < b.beat; });
    std::stable_sort(show.paletteChanges.begin(), show.paletteChanges.end(),
                     [](auto& a, auto& b) { return a.beat < b.beat; });
    std::stable_sort(show.textureChanges.begin(), show.textureChanges.end(),
                     [](auto& a, auto& b) { return a.beat < b.beat; });
    std::stable_sort(show.shakes.begin(), show.shakes.end(),
                     [](auto& a, auto& b) { return a.beat < b.beat; });
    // The first record stays in front because it holds from the start whatever its beat says. The
    // size test also keeps begin() + 1 within the list.
    if (show.particles.size() > 1)
        std::stable_sort(show.particles.begin() + 1, show.particles.end(),
                         [](auto& a, auto& b) { return a.beat < b.beat; });
    checkSpacing(beatsOf(show.pulses), "pulses", firstLine("pulses"));
    checkSpacing(beatsOf(show.paletteChanges), "paletteChanges", firstLine("paletteChanges"));
    checkSpacing(beatsOf(show.textureChanges), "textureChanges", firstLine("textureChanges"));
    checkSpacing(beatsOf(show.shakes), "shakes", firstLine("shakes"));
    if (show.particles.size() > 1) {
        std::vector<float> changes = beatsOf(show.particles);
        changes.erase(changes.begin());  // the first holds from the start
        checkSpacing(changes, "particles", firstLine("particles"));
    }
    // Steps of different movers that fall on one beat share a single event, so the set merges them
    // before the spacing is checked. Beats that differ slightly remain two moments and must keep
    // the full gap.
    std::set<float> stepBeats;
    for (auto& m : show.movers)
        for (auto& st : m.steps) stepBeats.insert(st.beat);
    checkSpacing(std::vector<float>(stepBeats.begin(), stepBeats.end()), "movers", firstLine("movers"));
}

// Appends the show's objects to those already in the list, or nothing if the level has no show. It
// expects a show that ParseLevelShow has finished: indexes in range, lists sorted, zone width
// widened.
void AppendShowObjects(const LevelSource& level, Json& objects) {
    const LevelShow& show = level.show;
    if (!show.present) return;
    const float w = show.zoneWidth;
    // The zone's leading edge meets the character's front edge on the beat.
    auto zoneX = [&](float beat) {
        // For a beat at x = 20 with sign 1 and a width of 0.5, the centre is 20 + 0.5 + 0.25 =
        // 20.75. The near edge is then at 20.5, half a character ahead of x. With sign -1 the zone
        // lies the same distance on the other side.
        auto [x, sign] = level.XAtBeat(beat);
        return x + sign * (kCharacterWidth * 0.5f + w * 0.5f);
    };
    // Builds an object with a trigger box of the zone's size and nothing else; each caller appends
    // its own component to "components". The x passed in is the centre of the box.
    auto zoneObject = [&](int id, const char* name, float x) {
        Json o = Json::object();
        o["id"] = id;
        o["name"] = name;
        o["layer"] = kZonesLayer;
        o["transform"] = Json{{"position", Json::array({Num(x), Num(show.zoneY), 0})}};
        Json box = Json{
            {"type", "BoxCollider"},
            {"fields", Json{{"isTrigger", true}, {"movable", true}, {"size", Vec2Json(w, show.zoneHeight)}}}};
        o["components"] = Json::array({box});
        return o;
    };
    const Json zoneSize = Vec2Json(w, show.zoneHeight);
    // Stays at the start if the level has no End piece. Only the particle section uses it.
    float endX = level.startX;
    for (auto& p : level.pieces)
        if (p.kind == PieceKind::End) endX = p.x;

    // ---- beats, palettes, textures: the beat trigger ----
    {
        // This object is built for any show, even one without pulses, because the palette and
        // texture triggers below refer to its BeatTrigger by id.
        Json data = Json::object();
        Json beats = Json::array();
        for (const ShowBeat& b : show.beats) {
            Json datas = Json::array();
            // Shapes and shapeNames run in parallel, so position k here is the number a pulse
            // later gives as beatDataIndex.
            for (size_t k = 0; k < b.shapes.size(); ++k) {
                datas.push_back(Json{{"name", show.shapeNames[k]},
                                     {"beatColor", ColorNum(b.shapes[k].color)},
                                     {"timeUp", Num(b.shapes[k].up)},
                                     {"timeDown", Num(b.shapes[k].down)}});
            }
            Json slots = Json::array();
            for (const std::string& slot : b.slots) {
                size_t i = static_cast<size_t>(std::find(show.slotNames.begin(), show.slotNames.end(), slot) -
                                               show.slotNames.begin());
                slots.push_back(show.slotRecords[i]);
            }
            beats.push_back(Json{{"name", b.name}, {"beatDatas", datas}, {"musicColorDatas", slots}});
        }
        data["beatContainer"] = Json{{"beats", beats}};
        Json palettes = Json::array();
        // The source groups colours by palette, the scene by slot, so the table is turned round: 2
        // palettes of 3 slots become 3 entries with 2 colours each. Position within "colors" is
        // the palette number that lerpColorIndex and the palette changes use.
        for (size_t i = 0; i < show.slotNames.size(); ++i) {
            Json colors = Json::array();
            for (const ShowPalette& p : show.palettes) colors.push_back(ColorNum(p.colors[i]));
            palettes.push_back(Json{{"name", show.slotNames[i]},
                                    {"colors", colors},
                                    {"musicColorDatas", Json::array({show.slotRecords[i]})}});
        }
        data["lerpColorDatas"] = palettes;
        Json textures = Json::array();
        if (!show.textures.empty()) {
            Json transitions = Json::array();
            for (const std::string& t : show.textures)
                transitions.push_back(Json{{"propertyName", show.textureLayer}, {"texture", t}});
            // One entry holds all the textures, in list order, so a position in textureTransitions
            // is the texture's number. The two lerps are the blend's end points: lerp index 0
            // leaves the second layer out and index 1 brings it in.
            textures.push_back(Json{{"name", "background"},
                                    {"material", show.textureMaterial},
                                    {"propertyName", show.blendProperty},
                                    {"textureTransitions", transitions},
                                    {"lerps", Json::array({0, 1})}});
        }
        data["textureTransitionDatas"] = textures;
        data["lerpColorIndex"] = show.startPalette;
        data["textureIndex"] = 0;
        data["textureLerpIndex"] = 0;
        data["lerpColorTime"] = Num(show.crossFade);
        Json positions = Json::array();
        for (const ShowPulse& p : show.pulses)
            positions.push_back(Json{{"position", Vec2Json(zoneX(p.beat), show.zoneY)},
                                     {"size", zoneSize},
                                     {"beatDataIndex", p.shape}});
        // The trigger starts at its first pulse. Without pulses it is put at x = 0 with an empty
        // position list.
        Json o = zoneObject(kBeatsId, "Beats", show.pulses.empty() ? 0 : zoneX(show.pulses[0].beat));
        o["components"].push_back(Json{{"type", "BeatTrigger"},
                                       {"fields", Json{{"boxCollider2D", Ref(kBeatsId, "BoxCollider")},
                                                       {"beatTriggerData", data},
                                                       {"triggerDatas", positions}}}});
        objects.push_back(o);
    }

    if (!show.paletteChanges.empty()) {
        Json records = Json::array();
        for (const ShowPaletteChange& c : show.paletteChanges)
            records.push_back(Json{{"index", c.palette},
                                   {"pos", Json::array({Num(zoneX(c.beat)), Num(show.zoneY), 0})},
                                   {"rot", Json::array({0, 0, 0})},
                                   {"colSize", zoneSize}});
        Json o = zoneObject(kColorsId, "PaletteChanges", zoneX(show.paletteChanges[0].beat));
        o["components"].push_back(Json{{"type", "ColorTrigger"},
                                       {"fields", Json{{"beatTrigger", Ref(kBeatsId, "BeatTrigger")},
                                                       {"boxCollider", Ref(kColorsId, "BoxCollider")},
                                                       {"colorTriggerDatas", records}}}});
        objects.push_back(o);
    }

    if (!show.textureChanges.empty()) {
        // Texture 0 is the material's first texture: going to another fades the second layer in
        // with it; going back to 0 fades the second layer out.
        Json records = Json::array();
        // The texture last put in the second layer. A change back to texture 0 must keep naming
        // it, so that the layer fades out with the picture it shows and does not swap first.
        // Changes to 2, 0 and 1 give the (texture, lerp) pairs (2, 1), (2, 0) and (1, 1).
        int showing = 0;
        for (const ShowTextureChange& c : show.textureChanges) {
            int textureIndex = c.texture == 0 ? showing : c.texture;
            int lerpIndex = c.texture == 0 ? 0 : 1;
            records.push_back(Json{{"position", Vec2Json(zoneX(c.beat), show.zoneY)},
                                   {"size", zoneSize},
                                   {"textureIndex", textureIndex},
                                   {"lerpIndex", lerpIndex}});
            showing = textureIndex;
        }
        Json o = zoneObject(kTexturesId, "TextureChanges", zoneX(show.textureChanges[0].beat));
        o["components"].push_back(Json{{"type", "TextureTrigger"},
                                       {"fields", Json{{"beatTrigger", Ref(kBeatsId, "BeatTrigger")},
                                                       {"boxCollider2D", Ref(kTexturesId, "BoxCollider")},
                                                       {"textureTriggerDatas", records}}}});
        objects.push_back(o);
    }

    if (!show.shakes.empty()) {
        Json records = Json::array();
        for (const ShowShake& c : show.shakes)
            records.push_back(Json{{"power", Num(c.power)},
                                   {"duration", Num(c.duration)},
                                   {"triggerPosition", Vec2Json(zoneX(c.beat), show.zoneY)}});
        Json o = zoneObject(kShakesId, "CameraShakes", zoneX(show.shakes[0].beat));
        // The camera is found by its fixed id, so the kit must have an object with id 2 that
        // carries a CameraFollow.
        o["components"].push_back(
            Json{{"type", "CameraShakeTrigger"},
                 {"fields", Json{{"cameraFollow", Ref(2, "CameraFollow")}, {"cameraShakeDatas", records}}}});
        objects.push_back(o);
    }

    if (!show.particles.empty()) {
        Json records = Json::array();
        for (size_t i = 0; i < show.particles.size(); ++i) {
            // With a record from the start and changes at beats 8 and 16, the first carries the
            // zone of beat 8, the second that of beat 16 and the third the level's end. This holds
            // only because the records are in beat order.
            const ShowParticles& p = show.particles[i];
            // A record carries where the next one takes over; the last hands over at the end.
            float next = i + 1 < show.particles.size() ? zoneX(show.particles[i + 1].beat) : endX;
            // AssetPath refuses empty text, so null stands for a record that names no texture.
            Json rec = Json{{"texture", p.texture.empty() ? Json(nullptr) : Json(p.texture)},
                            {"color", ColorNum(p.color)},
                            {"isActive", p.active},
                            {"nextTriggerPos", Vec2Json(next, show.zoneY)}};
            records.push_back(rec);
        }
        Json o = zoneObject(kParticlesId, "ParticleChanges", endX);
        // The emitter's id and the material come from the show record; ParseLevelShow reads
        // neither from the source.
        o["components"].push_back(
            Json{{"type", "ParticlesController"},
                 {"fields", Json{{"particles", Ref(show.particleEmitter, "ParticleEmitter")},
                                 {"material", show.particleMaterial},
                                 {"particlesDatas", records}}}});
        objects.push_back(o);
    }

    if (!show.movers.empty()) {
        // The moments of all movers together, sorted and without repeats. A moment's position in
        // this list is the index shared by the events and by each mover's positions and scales.
        std::set<float> beatSet;
        for (auto& m : show.movers)
            for (auto& st : m.steps) beatSet.insert(st.beat);
        const std::vector<float> moments(beatSet.begin(), beatSet.end());
        Json events = Json::array();
        // The events are created before the movers with empty block lists; the mover loop then
        // adds its references to the event of the matching moment.
        for (size_t k = 0; k < moments.size(); ++k)
            events.push_back(Json{{"triggerPosition", Vec2Json(zoneX(moments[k]), show.zoneY)},
                                  {"blockEvents", Json::array()},
                                  {"index", static_cast<int>(k)}});
        int id = kFirstMoverId;
        for (const ShowMover& m : show.movers) {
            // Movers are authored by their lower-left corner, but the scene wants the centre: x =
            // 10 with a width of 4 gives 12.
            const float cx = m.x + m.width * 0.5f, cy = m.y + m.height * 0.5f;
            // One entry per moment of the show; moments that do not name this block keep its
            // last target (never used: only the events that name it start it).
            Json positions = Json::array(), scales = Json::array();
            // The running target, carried from moment to moment. With a centre at (12, 1), moments
            // 4, 8 and 12, and steps to [0, 3] at 4 and [0, 0] at 12, the positions become (12,
            // 4), (12, 4) and (12, 1). The entry for 8 is filler that keeps the list in step with
            // the events.
            float px = cx, py = cy, sx = m.width, sy = m.height;
            bool moves = false, sizes = false;
            for (size_t k = 0; k < moments.size(); ++k) {
                for (const ShowStep& st : m.steps) {
                    if (std::fabs(st.beat - moments[k]) > 1e-6f) continue;
                    if (st.to) {
                        px = cx + st.to->first;
                        py = cy + st.to->second;
                        moves = true;
                        // Refers to a component that is added further down only if "moves" is set;
                        // the two must go together, or the event would point at nothing.
                        // BlockScale and "sizes" are tied in the same way.
                        events[k]["blockEvents"].push_back(Ref(id, "BlockMove"));
                    }
                    if (st.size) {
                        sx = st.size->first;
                        sy = st.size->second;
                        sizes = true;
                        events[k]["blockEvents"].push_back(Ref(id, "BlockScale"));
                    }
                }
                positions.push_back(Json::array({Num(px), Num(py), 0}));
                scales.push_back(Json::array({Num(sx), Num(sy), 1}));
            }
            Json o = Json::object();
            o["id"] = id;
            o["name"] = m.name;
            o["tag"] = "Ground";
            o["layer"] = 2;
            o["transform"] = Json{{"position", Json::array({Num(cx), Num(cy), 0})},
                                  {"scale", Json::array({Num(m.width), Num(m.height), 1})}};
            Json comps = Json::array();
            comps.push_back(Json{{"type", "SpriteDisplay"},
                                 {"fields", Json{{"sprite", "level/block-tinted"},
                                                 {"material", "level/block-material"},
                                                 {"sortingLayer", "Objects"}}}});
            // The box is one unit square because the object's scale already stretches it to the
            // block's width and height. Using the real size here would apply it twice.
            comps.push_back(
                Json{{"type", "BoxCollider"}, {"fields", Json{{"size", Vec2Json(1, 1)}, {"movable", true}}}});
            if (moves)
                comps.push_back(Json{{"type", "BlockMove"},
                                     {"fields", Json{{"animationTime", Num(m.animationTime)},
                                                     {"acceleration", Num(m.acceleration)},
                                                     {"positions", positions}}}});
            if (sizes)
                comps.push_back(Json{{"type", "BlockScale"},
                                     {"fields", Json{{"animationTime", Num(m.animationTime)},
                                                     {"acceleration", Num(m.acceleration)},
                                                     {"scales", scales}}}});
            o["components"] = comps;
            objects.push_back(o);
            // Moves on only after the object and its event references have used the same id.
            ++id;
        }
        // moments[0] exists because the parser refuses a mover without steps. This object comes
        // after the movers, once their loop has filled in the block references of the events.
        Json o = zoneObject(kEventsId, "BlockEvents", zoneX(moments[0]));
        o["components"].push_back(
            Json{{"type", "EventObjectSystem"}, {"fields", Json{{"eventDatas", events}}}});
        objects.push_back(o);
    }
}

}  // namespace cadence::level
