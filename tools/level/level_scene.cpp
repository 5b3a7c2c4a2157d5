#include "tools/level/level_scene.h"

#include <cmath>
#include <sstream>

#include "tools/level/json_lines.h"
#include "tools/level/level_timeline.h"

namespace cadence::level {

using Json = nlohmann::ordered_json;

LevelKit ParseLevelKit(const std::string& text, const std::string& file) {
    LinedJson doc;
    try {
        doc = ParseWithLines(text);
    } catch (const JsonSyntaxError& e) {
        throw LevelSourceError(file, e.line, e.field, e.what());
    }
    const Json& root = doc.value;
    if (!root.is_object()) throw LevelSourceError(file, 1, "(document)", "must be an object");
    if (!root.contains("objects") || !root["objects"].is_array())
        throw LevelSourceError(file, doc.LineOf(""), "objects", "must be a list");
    if (!root.contains("pieces") || !root["pieces"].is_object())
        throw LevelSourceError(file, doc.LineOf(""), "pieces", "must be an object by piece kind");
    for (auto& k : PieceKinds()) {
        const std::string ptr = std::string("/pieces/") + k.name;
        if (!root["pieces"].contains(k.name))
            throw LevelSourceError(file, doc.LineOf("/pieces"), std::string("pieces.") + k.name, "is missing");
        const Json& p = root["pieces"][k.name];
        if (!p.is_object() || !p.contains("template") || !p["template"].is_string())
            throw LevelSourceError(file, doc.LineOf(ptr), std::string("pieces.") + k.name + ".template",
                                   "must name a template");
    }
    return LevelKit{root};
}

namespace {

float EndX(const LevelSource& level) {
    for (auto& p : level.pieces) {
        if (p.kind == PieceKind::End) return p.x;
    }
    return 0;
}

std::string Number(float v) {
    // Shortest text that reads back to the same float, so scenes stay stable across builds.
    char buf[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

/// The float as the double its shortest text reads as (0.1f dumps as 0.1, not 0.100000001).
double Num(float v) { return std::strtod(Number(v).c_str(), nullptr); }

Json Substitute(const Json& j, const LevelSource& level) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.empty() || s[0] != '$') return j;
        float endX = EndX(level);
        if (s == "$name") return level.name;
        if (s == "$music") return level.music;
        if (s == "$mode") return level.mode;
        if (s == "$direction") return level.direction;
        if (s == "$gravity") return level.gravity;
        if (s == "$speed") return Num(level.speed);
        if (s == "$moneyBefore") return level.moneyBefore;
        if (s == "$moneyAfter") return level.moneyAfter;
        if (s == "$startX") return Num(level.startX);
        if (s == "$endX") return Num(endX);
        if (s == "$length") return Num(std::fabs(endX - level.startX));
        if (s == "$maxJumpHeight") return level.gravity == "Up" ? -4.0 : 4.0;
        if (s == "$levelItem") return "levels/" + level.name;
        // The ground runs from well before the start to well past the end, as one box.
        float lo = std::min(level.startX, endX) - 40, hi = std::max(level.startX, endX) + 60;
        if (s == "$groundCentreX") return Num((lo + hi) * 0.5f);
        if (s == "$groundLength") return Num(hi - lo);
        return j;
    }
    if (j.is_array()) {
        Json out = Json::array();
        for (auto& e : j) out.push_back(Substitute(e, level));
        return out;
    }
    if (j.is_object()) {
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = Substitute(it.value(), level);
        return out;
    }
    return j;
}

float Get(const Json& o, const char* key, float fallback) {
    return o.contains(key) && o[key].is_number() ? o[key].get<float>() : fallback;
}

}  // namespace

Json BuildLevelScene(const LevelSource& level, const LevelKit& kit) {
    Json scene = Json::object();
    scene["format"] = 1;
    Json objects = Json::array();
    for (auto& o : kit.json["objects"]) objects.push_back(Substitute(o, level));

    AppendShowObjects(level, objects);

    int id = 1000;
    std::vector<int> count(PieceKinds().size() + 1, 0);  // names number the pieces of each kind
    std::vector<PlacedPiece> placed;
    for (const Piece& p : level.pieces) {
        const PieceKindInfo& info = Info(p.kind);
        const Json& spec = kit.json["pieces"][info.name];
        float ox = Get(spec, "originX", 0), oy = Get(spec, "originY", 0);
        Json inst = Json::object();
        inst["id"] = id++;
        inst["template"] = spec["template"];
        inst["name"] = std::string(info.name) + "-" + std::to_string(++count.at(static_cast<size_t>(p.kind)));
        Json tr = Json::object();
        float x = p.x, y = p.y;
        if (IsSized(p.kind)) {
            // Blocks are authored by their lower-left corner and size; the template is a unit
            // block centred on its origin.
            x += p.width * 0.5f;
            y += p.height * 0.5f;
            tr["scale"] = Json::array({Num(p.width), Num(p.height), 1});
        } else if (p.flip) {
            // Hanging from a ceiling: turned over, its base against the underside at y.
            tr["rotation"] = Json::array({0, 0, 180});
            y -= oy;  // hanging down from the ceiling's underside
            oy = 0;
        }
        tr["position"] = Json::array({Num(x + ox), Num(y + oy), 0});
        inst["transform"] = tr;
        if (spec.contains("overrides")) inst["overrides"] = Substitute(spec["overrides"], level);
        placed.push_back({&p, inst, spec.value("editable", false)});
    }
    // The pieces go into the time line's segments.
    AppendTimeline(level, placed, objects);
    scene["objects"] = objects;
    return scene;
}

namespace {

/// One object per line, its children on lines of their own below it.
void WriteObject(std::ostringstream& out, const Json& object, int indent) {
    const std::string pad(static_cast<size_t>(indent), ' ');
    if (!object.contains("children") || object["children"].empty()) {
        out << pad << object.dump();
        return;
    }
    Json head = object;
    head.erase("children");
    std::string text = head.dump();
    text.pop_back();  // the closing brace comes after the children
    out << pad << text << (head.empty() ? "" : ",") << "\"children\": [\n";
    const Json& children = object["children"];
    for (size_t i = 0; i < children.size(); ++i) {
        WriteObject(out, children[i], indent + 2);
        out << (i + 1 < children.size() ? ",\n" : "\n");
    }
    out << pad << "]}";
}

}  // namespace

std::string BuildLevelSceneText(const LevelSource& level, const LevelKit& kit) {
    Json scene = BuildLevelScene(level, kit);
    // One object per line: diffs of regenerated scenes stay readable.
    std::ostringstream out;
    out << "{\n  \"format\": 1,\n  \"objects\": [\n";
    const Json& objs = scene["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
        WriteObject(out, objs[i], 4);
        out << (i + 1 < objs.size() ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
    return out.str();
}

}  // namespace cadence::level
