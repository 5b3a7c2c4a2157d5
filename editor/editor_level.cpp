/*
 * Turns an editor level into JSON text and back, and converts it into a level source. Reading
 * checks each known field's kind and range and hands the level over only when everything has
 * passed, while writing checks nothing. Export is one-way: it sorts objects by x, maps them to
 * pieces by template path and moves their centres to the reference points pieces use, leaving
 * colours and borders behind.
 */
#include "editor/editor_level.h"

#include <algorithm>
#include <cmath>

namespace cadence {

using Json = nlohmann::ordered_json;

namespace {

Json ColorJson(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

// Both bounds are inclusive. The check runs on the double before narrowing, and isfinite is needed
// because NaN would slip past both comparisons. A failure leaves out unwritten, so a default there
// survives.
bool Finite(const Json& v, float lo, float hi, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = static_cast<float>(d);
    return true;
}

// Accepts relative paths of up to 200 bytes whose parts are all real names, so none can climb out
// of its folder.
bool SafeTemplatePath(const std::string& p) {
    if (p.empty() || p.size() > 200 || p.front() == '/') return false;
    size_t start = 0;
    // The <= matters for a trailing slash: for "blocks/" start ends up equal to the size, the last
    // part is empty and the path is refused.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        const std::string part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // The loop splits on '/' only, so a backslash would hide a ".." on platforms that treat it as
    // a separator; a NUL would cut the path short in C calls.
    return p.find('\\') == std::string::npos && p.find('\0') == std::string::npos;
}

}  // namespace

std::string EditorLevelToText(const EditorLevel& level) {
    Json objects = Json::array();
    for (const EditorObjectState& o : level.objects) {
        Json j;
        j["template"] = o.templatePath;
        j["position"] = Json::array({o.position.x, o.position.y});
        j["rotation"] = o.rotation;
        j["scale"] = Json::array({o.scale.x, o.scale.y});
        j["color"] = ColorJson(o.color);
        // Left out when no side is set; the reader then keeps its four false defaults. The order
        // top, left, right, bottom must match the reader's.
        if (o.top || o.left || o.right || o.bottom) j["borders"] = Json::array({o.top, o.left, o.right, o.bottom});
        objects.push_back(std::move(j));
    }
    Json root;
    root["format"] = 1;
    root["tempo"] = level.tempo;
    root["speed"] = level.speed;
    root["objects"] = std::move(objects);
    root["camera"] = Json::array({level.camera.x, level.camera.y});
    root["zoom"] = level.zoom;
    return root.dump(1) + "\n";
}

bool EditorLevelFromText(const std::string& text, EditorLevel& out, std::string& error) {
    // With exceptions switched off, malformed text yields a discarded value instead of a throw.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not an editor level (malformed JSON)";
        return false;
    }
    if (!root.contains("format") || root["format"] != 1) {
        error = "unknown format (expected 1)";
        return false;
    }
    // Filled locally and moved to out at the very end, so a failure at any point leaves the
    // caller's level as it was.
    EditorLevel level;
    // A missing field keeps its default, but one that is present and wrong rejects the file. The
    // lower bound also keeps the division by tempo in the export away from zero.
    if (root.contains("tempo") && !Finite(root["tempo"], 40, 300, level.tempo)) {
        error = "tempo: must be 40..300";
        return false;
    }
    if (root.contains("speed") && !Finite(root["speed"], 1, 100, level.speed)) {
        error = "speed: must be 1..100";
        return false;
    }
    if (root.contains("camera")) {
        const Json& c = root["camera"];
        if (!c.is_array() || c.size() != 2 || !Finite(c[0], -1e6f, 1e6f, level.camera.x) ||
            !Finite(c[1], -1e6f, 1e6f, level.camera.y)) {
            error = "camera: must be [x, y] within a million units";
            return false;
        }
    }
    if (root.contains("zoom") && !Finite(root["zoom"], 1, 100, level.zoom)) {
        error = "zoom: must be 1..100";
        return false;
    }
    if (!root.contains("objects") || !root["objects"].is_array()) {
        error = "objects: must be a list";
        return false;
    }
    const Json& objects = root["objects"];
    // Checked before any object is converted; exactly 20000 still pass.
    if (objects.size() > kEditorMaxObjects) {
        error = "objects: more than " + std::to_string(kEditorMaxObjects);
        return false;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const Json& o = objects[i];
        const std::string at = "objects[" + std::to_string(i) + "]";
        EditorObjectState s;
        if (!o.is_object() || !o.contains("template") || !o["template"].is_string() ||
            !SafeTemplatePath(o["template"].get<std::string>())) {
            error = at + ".template: must be a template path";
            return false;
        }
        s.templatePath = o["template"].get<std::string>();
        // value() returns a temporary, here the field or the default; binding it to a const
        // reference keeps it alive to the end of the iteration.
        const Json& p = o.value("position", Json::array({0, 0}));
        const Json& sc = o.value("scale", Json::array({1, 1}));
        if (!p.is_array() || p.size() != 2 || !Finite(p[0], -1e6f, 1e6f, s.position.x) ||
            !Finite(p[1], -1e6f, 1e6f, s.position.y)) {
            error = at + ".position: must be [x, y] within a million units";
            return false;
        }
        // Negative factors are allowed, for mirrored objects; the export takes their absolute
        // value.
        if (!sc.is_array() || sc.size() != 2 || !Finite(sc[0], -1000, 1000, s.scale.x) ||
            !Finite(sc[1], -1000, 1000, s.scale.y)) {
            error = at + ".scale: must be [x, y] within 1000";
            return false;
        }
        if (o.contains("rotation") && !Finite(o["rotation"], -1e6f, 1e6f, s.rotation)) {
            error = at + ".rotation: must be a number of degrees";
            return false;
        }
        if (o.contains("color")) {
            const Json& c = o["color"];
            if (!c.is_array() || c.size() != 4 || !Finite(c[0], 0, 1, s.color.r) || !Finite(c[1], 0, 1, s.color.g) ||
                !Finite(c[2], 0, 1, s.color.b) || !Finite(c[3], 0, 1, s.color.a)) {
                error = at + ".color: must be [r, g, b, a] in 0..1";
                return false;
            }
        }
        if (o.contains("borders")) {
            const Json& b = o["borders"];
            // Every entry is tested first because converting a non-boolean to bool would throw.
            if (!b.is_array() || b.size() != 4 || !std::all_of(b.begin(), b.end(), [](const Json& v) { return v.is_boolean(); })) {
                error = at + ".borders: must be four booleans";
                return false;
            }
            s.top = b[0];
            s.left = b[1];
            s.right = b[2];
            s.bottom = b[3];
        }
        level.objects.push_back(std::move(s));
    }
    out = std::move(level);
    return true;
}

namespace {

struct PieceKind {
    const char* templateName;  // last part of the template path
    const char* type;          // the level source's piece type
    float baseOffset;          // from the object's centre down to what the piece's y means
};

// Matched against the last path part only, whatever the folder. An offset of 0 also tells the
// export that turning the piece over makes no difference.
const PieceKind kPieces[] = {
    {"spike", "spike", 0.5f},
    {"jump-pad", "jumpPad", 0.25f},
    {"gravity-pad-up", "gravityPadUp", 0.25f},
    {"gravity-pad-down", "gravityPadDown", 0.25f},
    {"jump-orb", "jumpOrb", 0},
    {"gravity-orb", "gravityOrb", 0},
    {"direction-orb", "directionOrb", 0},
};

// To the nearest thousandth: 2.3456 becomes 2.346.
float Round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

// Brings the angle into 0 to 360 first: -90 becomes 270, and the outer fmod returns 0 + 360 to 0.
// Half a degree of slack applies on either side, so -0.3, which becomes 359.7, counts as upright.
bool Upright(float degrees) {
    const float a = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    return a < 0.5f || a > 359.5f;
}

bool UpsideDown(float degrees) {
    const float a = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    return std::fabs(a - 180.0f) < 0.5f;
}

}  // namespace

Json ExportLevelSource(const EditorLevel& level, const std::string& name, const std::string& music,
                       std::vector<std::string>& skipped) {
    Json pieces = Json::array();
    // Right edge of the exported pieces, which places the end zone two beats further, rounded up:
    // 23.5 at speed 10 and tempo 120 gives 33.5, so 34. Skipped objects do not move it, and
    // starting at 0 puts the end of an empty level at 10.
    float lastX = 0;
    // Sorting pointers leaves the level's own order alone; the stable sort keeps that order among
    // objects with equal x.
    std::vector<const EditorObjectState*> sorted;
    for (const auto& o : level.objects) sorted.push_back(&o);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EditorObjectState* a, const EditorObjectState* b) { return a->position.x < b->position.x; });
    for (const EditorObjectState* o : sorted) {
        const std::string& path = o->templatePath;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
        // leaf.
        const std::string leaf = path.substr(path.rfind('/') + 1);
        Json piece;
        if (path.rfind("editor/blocks/", 0) == 0) {
            // A half turn covers the same rectangle, so it is exported like an upright block; any
            // other angle has no counterpart.
            if (!Upright(o->rotation) && !UpsideDown(o->rotation)) {
                skipped.push_back(path + " at x " + std::to_string(o->position.x) + " (turned)");
                continue;
            }
            const float w = std::fabs(o->scale.x), h = std::fabs(o->scale.y);
            piece["type"] = "block";
            // From centre to lower left corner: a block at (5, 1) with scale (2, 1) becomes x 4, y
            // 0.5.
            piece["x"] = Round3(o->position.x - w * 0.5f);
            piece["y"] = Round3(o->position.y - h * 0.5f);
            piece["width"] = Round3(w);
            piece["height"] = Round3(h);
            lastX = std::max(lastX, o->position.x + w * 0.5f);
        } else {
            const PieceKind* kind = nullptr;
            for (const PieceKind& k : kPieces) {
                if (leaf == k.templateName) kind = &k;
            }
            if (!kind || !(Upright(o->rotation) || UpsideDown(o->rotation))) {
                skipped.push_back(path + " at x " + std::to_string(o->position.x));
                continue;
            }
            // The base of an upside-down piece is above its centre. A spike at y 2.5 is written
            // with y 2 when upright, and with y 3 and the flip mark when turned over; orbs, having
            // no offset, never get the mark.
            const bool flip = UpsideDown(o->rotation) && kind->baseOffset > 0;
            piece["type"] = kind->type;
            piece["x"] = Round3(o->position.x);
            piece["y"] = Round3(flip ? o->position.y + kind->baseOffset : o->position.y - kind->baseOffset);
            if (flip) piece["flip"] = true;
            lastX = std::max(lastX, o->position.x + 0.5f);
        }
        pieces.push_back(std::move(piece));
    }
    // The end zone a breather after the last piece, on a whole unit.
    pieces.push_back(Json{{"type", "end"}, {"x", std::ceil(lastX + 2 * level.speed * 60.0f / level.tempo)}});
    Json source;
    source["format"] = 1;
    source["name"] = name;
    source["music"] = music;
    source["tempo"] = level.tempo;
    source["speed"] = level.speed;
    source["pieces"] = std::move(pieces);
    return source;
}

}  // namespace cadence
