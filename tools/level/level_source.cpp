/*
 * Turns the JSON text of a level into a LevelSource with the pieces laid out along the run. A
 * Checker reads each field and reports a bad one by file, line and field name through
 * LevelSourceError. Pieces take two passes: the first checks the entries and holds them as
 * Pending, the second turns beats into x and expands compound pieces and repeated rows. The split
 * is needed because a beat's x depends on the direction orbs of the whole list. The show and the
 * decoration are read last, from a level that already has its tempo, turns and sorted pieces.
 */
#include "tools/level/level_source.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "tools/level/json_lines.h"
#include "tools/level/mode_pieces.h"

namespace cadence::level {

// One row per kind, built on first use and kept for the whole run, so references into it stay
// valid. The trailing false on the hook parts keeps their names out of the types a level may use;
// levels write "hook" instead.
const std::vector<PieceKindInfo>& PieceKinds() {
    static const std::vector<PieceKindInfo> kinds = {
        {PieceKind::Block, "block", "templates/level/block.json"},
        {PieceKind::Spike, "spike", "templates/level/spike.json"},
        {PieceKind::JumpPad, "jumpPad", "templates/level/jump-pad.json"},
        {PieceKind::JumpOrb, "jumpOrb", "templates/level/jump-orb.json"},
        {PieceKind::GravityPadUp, "gravityPadUp", "templates/level/gravity-pad-up.json"},
        {PieceKind::GravityPadDown, "gravityPadDown", "templates/level/gravity-pad-down.json"},
        {PieceKind::GravityOrb, "gravityOrb", "templates/level/gravity-orb.json"},
        {PieceKind::DirectionOrb, "directionOrb", "templates/level/direction-orb.json"},
        {PieceKind::End, "end", "templates/level/end-zone.json"},
        {PieceKind::PortalRun, "toRun", "templates/level/portal-run.json"},
        {PieceKind::PortalFly, "toFly", "templates/level/portal-fly.json"},
        {PieceKind::PortalSpider, "toSpider", "templates/level/portal-spider.json"},
        {PieceKind::PortalRotator, "toRotator", "templates/level/portal-rotator.json"},
        {PieceKind::RotatorLeft, "rotatorLeft", "templates/level/rotator-left.json"},
        {PieceKind::RotatorRight, "rotatorRight", "templates/level/rotator-right.json"},
        {PieceKind::HookBody, "hookBody", "templates/level/hook.json", false},
        {PieceKind::HookTile, "hookTile", "templates/level/hook-tile.json", false},
    };
    return kinds;
}

// A linear search by kind. A kind with no row gets the first row, the block's, so a new kind needs
// its own row to get its own name and template.
const PieceKindInfo& Info(PieceKind kind) {
    for (auto& k : PieceKinds()) {
        if (k.kind == kind) return k;
    }
    return PieceKinds().front();
}

namespace {

using Json = nlohmann::ordered_json;

// Each reader takes two names for the same place: ptr, the JSON pointer used to look up the line,
// and field, the readable path shown in the message, such as "/pieces/3" beside "pieces[3].y".
class Checker {
public:
    Checker(const LinedJson& doc, std::string file) : doc_(doc), file_(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& pointer, const std::string& field, const std::string& msg) const {
        int line = doc_.LineOf(pointer);
        if (line == 0) line = doc_.LineOf(pointer.substr(0, pointer.rfind('/')));
        throw LevelSourceError(file_, line, field, msg);
    }

    // Positions, sizes and beats of a level stay far below this; money has its own range.
    static constexpr double kLimit = 1e6;

    // A missing key returns the fallback without a range check, or fails when there is no
    // fallback. Both bounds are allowed values. The range is tested on the double, before the
    // narrowing to float.
    float Number(const Json& obj, const std::string& ptr, const std::string& key, const std::string& field,
                 std::optional<float> fallback, double lo = -kLimit, double hi = kLimit) const {
        if (!obj.contains(key)) {
            if (fallback) return *fallback;
            Fail(ptr, field, "is missing");
        }
        const Json& v = obj[key];
        if (!v.is_number()) Fail(ptr + "/" + key, field, "must be a number");
        double d = v.get<double>();
        // NaN compares false with both bounds, so the range test below would let it through.
        if (!std::isfinite(d)) Fail(ptr + "/" + key, field, "must be finite");
        if (d < lo || d > hi) {
            std::ostringstream range;
            range << "must be between " << lo << " and " << hi;
            Fail(ptr + "/" + key, field, range.str());
        }
        return static_cast<float>(d);
    }

    // The value passes through a float, which holds every whole number exactly only up to
    // 16777216, so the bounds given here must stay within that. 2.5 fails because its floor is 2.
    int WholeNumber(const Json& obj, const std::string& ptr, const std::string& key, const std::string& field,
                    int fallback, int lo, int hi) const {
        const float f = Number(obj, ptr, key, field, static_cast<float>(fallback), lo, hi);
        if (std::floor(f) != f) Fail(ptr + "/" + key, field, "must be a whole number");
        return static_cast<int>(f);
    }

    // An empty allowed list accepts any string. The fallback is returned as it is, without being
    // compared with the list.
    std::string Text(const Json& obj, const std::string& ptr, const std::string& key, const std::string& field,
                     std::optional<std::string> fallback, const std::vector<std::string>& allowed = {}) const {
        if (!obj.contains(key)) {
            if (fallback) return *fallback;
            Fail(ptr, field, "is missing");
        }
        const Json& v = obj[key];
        if (!v.is_string()) Fail(ptr + "/" + key, field, "must be a string");
        std::string s = v.get<std::string>();
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), s) == allowed.end()) {
            std::string list;
            for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
            Fail(ptr + "/" + key, field, "is \"" + s + "\"; expected one of " + list);
        }
        return s;
    }

    // Without this check a misspelt optional field would go unnoticed and its default would apply:
    // "widht": 4 would leave a block 1 wide.
    void OnlyKnown(const Json& obj, const std::string& ptr, const std::string& where,
                   const std::set<std::string>& known) const {
        for (auto& [k, v] : obj.items()) {
            if (!known.count(k)) Fail(ptr + "/" + k, where + k, "is not a known field");
        }
    }

    int Line(const std::string& ptr) const { return doc_.LineOf(ptr); }

private:
    // Held by reference, so the document must outlive the checker.
    const LinedJson& doc_;
    std::string file_;
};

// Used to choose the default height of a piece: a portal kind left out of this list would default
// to y 0 instead of 1.7.
bool IsPortal(PieceKind k) {
    return k == PieceKind::PortalRun || k == PieceKind::PortalFly || k == PieceKind::PortalSpider ||
           k == PieceKind::PortalRotator;
}

/// The fields of a fly corridor piece, checked.
Corridor ReadCorridor(const Checker& c, const Json& p, const std::string& ptr, const std::string& where) {
    Corridor corridor;
    corridor.length = c.Number(p, ptr, "length", where + "length", std::nullopt);
    corridor.floor = c.Number(p, ptr, "floor", where + "floor", 0.0f);
    corridor.ceiling = c.Number(p, ptr, "ceiling", where + "ceiling", std::nullopt);
    corridor.thickness = c.Number(p, ptr, "thickness", where + "thickness", 1.0f);
    if (p.contains("openings")) {
        if (!p["openings"].is_array()) c.Fail(ptr + "/openings", where + "openings", "must be a list");
        for (size_t i = 0; i < p["openings"].size(); ++i) {
            const std::string optr = ptr + "/openings/" + std::to_string(i);
            const std::string owhere = where + "openings[" + std::to_string(i) + "].";
            const Json& o = p["openings"][i];
            if (!o.is_object()) c.Fail(optr, owhere, "must be an object");
            // "note" is accepted as a remark for the level's author and is not read here.
            c.OnlyKnown(o, optr, owhere, {"at", "width", "bottom", "top", "note"});
            CorridorOpening opening;
            opening.at = c.Number(o, optr, "at", owhere + "at", std::nullopt);
            opening.width = c.Number(o, optr, "width", owhere + "width", std::nullopt);
            // An opening that gives only at and width spans the full height of the corridor, which
            // is why floor and ceiling are read before the openings.
            opening.bottom = c.Number(o, optr, "bottom", owhere + "bottom", corridor.floor);
            opening.top = c.Number(o, optr, "top", owhere + "top", corridor.ceiling);
            corridor.openings.push_back(opening);
        }
    }
    // An empty field name means the corridor passed. Otherwise the name is added to the pointer,
    // so the error lands on the line of the field at fault.
    CorridorProblem problem = CheckCorridor(corridor);
    if (!problem.field.empty()) c.Fail(ptr + "/" + problem.field, where + problem.field, problem.message);
    return corridor;
}

/// The fields of a rotator maze, checked: a path of "R4"-like legs (direction and units).
Maze ReadMaze(const Checker& c, const Json& p, const std::string& ptr, const std::string& where) {
    Maze maze;
    maze.width = c.Number(p, ptr, "width", where + "width", 3.0f);
    maze.wall = c.Number(p, ptr, "wall", where + "wall", 1.0f);
    if (!p.contains("path") || !p["path"].is_array()) c.Fail(ptr + "/path", where + "path", "must be a list of legs");
    for (size_t i = 0; i < p["path"].size(); ++i) {
        const Json& leg = p["path"][i];
        const std::string lptr = ptr + "/path/" + std::to_string(i);
        const std::string lwhere = where + "path[" + std::to_string(i) + "]";
        if (!leg.is_string()) c.Fail(lptr, lwhere, "must be a leg like \"R6\"");
        const std::string text = leg.get<std::string>();
        char* end = nullptr;
        // Parses everything after the first letter: "R4" gives 'R' and 4. For a text of one letter
        // or none, end stays null, and the test below rejects it.
        const float units = text.size() > 1 ? std::strtof(text.c_str() + 1, &end) : 0.0f;
        // The test of *end refuses trailing text such as "R4x" as well as a tail with no number in
        // it, where strtof stops at once. The isfinite test refuses "Rinf" and "Rnan", which
        // strtof accepts.
        if (text.empty() || std::string("RLUD").find(text[0]) == std::string::npos || !end || *end != '\0' ||
            !std::isfinite(units))
            c.Fail(lptr, lwhere, "must be R, L, U or D and a length in units, like \"R6\"");
        maze.path.push_back({text[0], units});
    }
    // An empty message means the maze passed. A leg of 0 or more points at that leg, so leg 2 is
    // reported as path[2]; a negative leg means the problem lies in a named field.
    MazeProblem problem = CheckMaze(maze);
    if (!problem.message.empty()) {
        const std::string at = problem.leg >= 0 ? "/path/" + std::to_string(problem.leg) : "/" + problem.field;
        const std::string field = problem.leg >= 0 ? where + "path[" + std::to_string(problem.leg) + "]"
                                                   : where + problem.field;
        c.Fail(ptr + at, field, problem.message);
    }
    return maze;
}

bool IsLevelName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    // The name becomes the scene file and the save file: letters, digits, '-' and '_' only.
    return std::all_of(s.begin(), s.end(), [](char c) {
        // The cast is required: isalnum has undefined behaviour for negative values, which a plain
        // char can hold for non-ASCII bytes.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

}  // namespace

// The text is already loaded; file is the name that errors carry and is not opened here. A failed
// check throws, so the caller gets a whole level or none.
LevelSource ParseLevelSource(const std::string& text, const std::string& file) {
    LinedJson doc;
    try {
        doc = ParseWithLines(text);
    } catch (const JsonSyntaxError& e) {
        // Rethrown as LevelSourceError, so a syntax error reaches the caller in the same form as a
        // bad field.
        throw LevelSourceError(file, e.line, e.field, e.what());
    }
    Checker c(doc, file);
    const Json& root = doc.value;
    if (!root.is_object()) c.Fail("", "(document)", "must be an object");
    // A new top-level field must be added to this list as well as read below, or levels that use
    // it are refused.
    c.OnlyKnown(root, "", "",
                {"format", "name", "music", "tempo", "speed", "mode", "direction", "gravity", "startX", "jumpLead",
                 "moneyBefore", "moneyAfter", "pieces", "offsetMs", "beatsPerBar", "show", "timeline", "decoration"});

    LevelSource src;
    src.format = static_cast<int>(c.Number(root, "", "format", "format", 1.0f));
    if (src.format != 1) c.Fail("/format", "format", "must be 1");
    src.name = c.Text(root, "", "name", "name", std::nullopt);
    if (!IsLevelName(src.name)) c.Fail("/name", "name", "must be 1-64 letters, digits, '-' or '_'");
    src.music = c.Text(root, "", "music", "music", std::nullopt);
    // This looks at the text alone: ".." is refused anywhere in it, so a file name like "mix..2"
    // fails too.
    if (src.music.find("..") != std::string::npos || (!src.music.empty() && src.music[0] == '/'))
        c.Fail("/music", "music", "must be a path inside content/");
    src.tempo = c.Number(root, "", "tempo", "tempo", std::nullopt);
    if (src.tempo < 40 || src.tempo > 300) c.Fail("/tempo", "tempo", "must be between 40 and 300 beats per minute");
    src.speed = c.Number(root, "", "speed", "speed", 10.0f);
    if (src.speed <= 0 || src.speed > 50) c.Fail("/speed", "speed", "must be above 0 and at most 50 units per second");
    // The spider and the rotator die on any contact: a level starting on the ground cannot start
    // in them (their sections begin at their portals, in the air).
    src.mode = c.Text(root, "", "mode", "mode", "Run", {"Run", "Fly"});
    src.direction = c.Text(root, "", "direction", "direction", "Right", {"Right", "Left"});
    src.gravity = c.Text(root, "", "gravity", "gravity", "Down", {"Down", "Up"});
    src.startX = c.Number(root, "", "startX", "startX", 0.0f);
    // The default is the distance covered in 0.4 seconds, 4 units at speed 10, so speed must be
    // read first.
    src.jumpLead = c.Number(root, "", "jumpLead", "jumpLead", src.speed * 0.4f);
    src.moneyBefore = c.WholeNumber(root, "", "moneyBefore", "moneyBefore", 100, 0, 1000000);
    src.moneyAfter = c.WholeNumber(root, "", "moneyAfter", "moneyAfter", 10, 0, 1000000);
    src.offsetMs = c.Number(root, "", "offsetMs", "offsetMs", 0.0f);
    if (src.offsetMs < -10000 || src.offsetMs > 10000) c.Fail("/offsetMs", "offsetMs", "must be within 10000 ms");
    const float bpb = c.Number(root, "", "beatsPerBar", "beatsPerBar", 4.0f);
    if (bpb < 1 || bpb > 16 || std::floor(bpb) != bpb) c.Fail("/beatsPerBar", "beatsPerBar", "must be a whole number from 1 to 16");
    src.beatsPerBar = static_cast<int>(bpb);

    // Must come before the pieces, since each piece's own timeline fields are read against these
    // settings.
    src.timeline = ParseTimelineSettings(doc, file);
    if (!root.contains("pieces") || !root["pieces"].is_array()) c.Fail("/pieces", "pieces", "must be a list");
    const Json& pieces = root["pieces"];
    constexpr size_t kMaxPieces = 100000;  // the longest levels hold a few thousand
    // This counts the entries as written, before expansion: a single entry can still become 200
    // pieces through its count.
    if (pieces.size() > kMaxPieces) c.Fail("/pieces", "pieces", "more than 100000 pieces");

    // Beats become x along the run; a direction orb turns the run around at its beat.
    struct Pending {
        Piece piece;
        // Empty for a piece placed by x; a tap is stored here as a beat.
        std::optional<float> beat;
        // Shift from the beat or x. For a beat it follows the direction of the run, for an x it is
        // added as written.
        float dx;
        int count;
        float spacing;
        std::optional<Corridor> corridor;  // a compound piece, expanded where it is placed
        std::optional<Maze> maze;
    };
    // No beat is turned into x while this list fills, because a later entry may hold a direction
    // orb that turns the run before an earlier entry's beat.
    std::vector<Pending> pending;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string ptr = "/pieces/" + std::to_string(i);
        const std::string where = "pieces[" + std::to_string(i) + "].";
        const Json& p = pieces[i];
        if (!p.is_object()) c.Fail(ptr, "pieces[" + std::to_string(i) + "]", "must be an object");
        c.OnlyKnown(p, ptr, where,
                    {"type", "x", "beat", "tap", "dx", "y", "width", "height", "flip", "count", "spacing", "note",
                     "length", "floor", "ceiling", "thickness", "openings", "path", "wall",
                     "appear", "disappear", "appearGroup", "disappearGroup"});
        std::vector<std::string> names;
        for (auto& k : PieceKinds())
            if (k.placeable) names.emplace_back(k.name);
        // These three are compound types with no row of their own in PieceKinds, so they are added
        // by hand.
        names.emplace_back("corridor");
        names.emplace_back("hook");
        names.emplace_back("rotatorMaze");
        std::string type = c.Text(p, ptr, "type", where + "type", std::nullopt, names);
        // The empty braces set dx to 0, which the += further down relies on.
        Pending pe{};
        // OnlyKnown accepted the fields of all types together, so fields that belong to one type
        // are refused on the others here and in the next loop.
        for (const char* key : {"length", "floor", "ceiling", "thickness", "openings"}) {
            if (type != "corridor" && p.contains(key))
                c.Fail(ptr + "/" + key, where + key, "only corridors have it");
        }
        for (const char* key : {"path", "wall"}) {
            if (type != "rotatorMaze" && p.contains(key))
                c.Fail(ptr + "/" + key, where + key, "only rotator mazes have it");
        }
        if (type == "hook") pe.piece.kind = PieceKind::HookBody;  // a sized piece, expanded below
        if (type == "rotatorMaze") {
            // Refusing count keeps it at its default of 1, so a maze is expanded once. The
            // corridor check below does the same.
            for (const char* key : {"height", "flip", "count", "spacing"}) {
                if (p.contains(key)) c.Fail(ptr + "/" + key, where + key, "a rotator maze has a path instead");
            }
            pe.maze = ReadMaze(c, p, ptr, where);
        }
        if (type == "corridor") {
            for (const char* key : {"y", "width", "height", "flip", "count", "spacing"}) {
                if (p.contains(key)) c.Fail(ptr + "/" + key, where + key, "a corridor has floor, ceiling and length instead");
            }
            pe.corridor = ReadCorridor(c, p, ptr, where);
        }
        for (auto& k : PieceKinds()) {
            if (type == k.name) pe.piece.kind = k.kind;
        }
        pe.piece.line = c.Line(ptr);
        int placed = int(p.contains("x")) + int(p.contains("beat")) + int(p.contains("tap"));
        if (placed != 1) c.Fail(ptr, where + "x", "give exactly one of x, beat or tap");
        if (p.contains("x")) pe.piece.x = c.Number(p, ptr, "x", where + "x", std::nullopt);
        if (p.contains("beat")) pe.beat = c.Number(p, ptr, "beat", where + "beat", std::nullopt);
        if (p.contains("tap")) {
            // A hazard cleared by a tap on this beat: it stands where that jump peaks.
            pe.beat = c.Number(p, ptr, "tap", where + "tap", std::nullopt);
            pe.dx = src.jumpLead;
        }
        if (pe.beat && *pe.beat < 0) c.Fail(ptr, where + "beat", "must not be negative");
        // Added to the tap's lead, not put in its place: with a lead of 4 and a dx of 1 the piece
        // stands 5 units past its beat.
        pe.dx += c.Number(p, ptr, "dx", where + "dx", 0.0f);
        bool isOrb = pe.piece.kind == PieceKind::JumpOrb || pe.piece.kind == PieceKind::GravityOrb ||
                     pe.piece.kind == PieceKind::DirectionOrb;
        const bool centred = isOrb || IsPortal(pe.piece.kind) || pe.maze || pe.piece.kind == PieceKind::RotatorLeft ||
                             pe.piece.kind == PieceKind::RotatorRight;
        // Without a y, portals, rotators and mazes get 1.7, the next line lowers orbs to 1.5, and
        // other pieces get 0.
        pe.piece.y = c.Number(p, ptr, "y", where + "y", centred ? 1.7f : 0.0f);
        if (isOrb && !p.contains("y")) pe.piece.y = 1.5f;
        if (pe.maze) {
            // its width is the path's, read with the maze
        } else if (IsSized(pe.piece.kind)) {
            pe.piece.width = c.Number(p, ptr, "width", where + "width", 1.0f);
            pe.piece.height = c.Number(p, ptr, "height", where + "height", 1.0f);
            if (pe.piece.width <= 0 || pe.piece.height <= 0) c.Fail(ptr, where + "width", "blocks need a size above 0");
        } else if (p.contains("width") || p.contains("height")) {
            c.Fail(ptr + (p.contains("width") ? "/width" : "/height"), where + "width", "only blocks have a size");
        }
        if (p.contains("flip")) {
            if (!p["flip"].is_boolean()) c.Fail(ptr + "/flip", where + "flip", "must be true or false");
            // The presence of the field is what counts, so even "flip": false is refused on a
            // block.
            if (pe.piece.kind != PieceKind::Spike && pe.piece.kind != PieceKind::JumpPad &&
                pe.piece.kind != PieceKind::GravityPadUp && pe.piece.kind != PieceKind::GravityPadDown)
                c.Fail(ptr + "/flip", where + "flip", "only spikes and pads hang from ceilings");
            pe.piece.flip = p["flip"].get<bool>();
        }
        float count = c.Number(p, ptr, "count", where + "count", 1.0f);
        if (count < 1 || count > 200 || std::floor(count) != count)
            c.Fail(ptr + "/count", where + "count", "must be a whole number from 1 to 200");
        pe.count = static_cast<int>(count);
        // Copies from one entry share its index as their row: entry 7 with a count of 3 gives
        // three pieces of row 7.
        if (pe.count > 1) pe.piece.row = static_cast<int>(i);
        ParsePieceTimeline(doc, file, ptr, where, src.timeline, pe.piece);
        // Sized pieces default to their own width, so copies touch edge to edge: width 2 and count
        // 3 from x 10 stand at 10, 12 and 14. The width must be read before this.
        pe.spacing = c.Number(p, ptr, "spacing", where + "spacing", IsSized(pe.piece.kind) ? pe.piece.width : 1.0f);
        pending.push_back(pe);
    }

    // Direction orbs in beat order decide which way the run goes after each of them.
    std::vector<float> turns;
    for (auto& pe : pending) {
        // Only orbs placed by beat or tap turn the run in this reckoning; one placed by x adds no
        // turn.
        if (pe.piece.kind == PieceKind::DirectionOrb && pe.beat) turns.push_back(*pe.beat);
    }
    // XAtBeat stops at the first turn that is not before its beat, so the list must be ascending
    // and stored in src before the first call.
    std::sort(turns.begin(), turns.end());
    src.turns = turns;
    auto xAtBeat = [&](float beat) { return src.XAtBeat(beat); };

    bool hasEnd = false;
    for (auto& pe : pending) {
        for (int k = 0; k < pe.count; ++k) {
            Piece piece = pe.piece;
            if (pe.beat) {
                auto [x, sign] = xAtBeat(*pe.beat);
                // Shift and spacing both follow the run. Going left from x 40 with dx 2 and
                // spacing 3, the copies stand at 38, 35 and 32.
                piece.x = x + sign * pe.dx;
                piece.x += sign * pe.spacing * static_cast<float>(k);
                piece.sign = sign;
            } else {
                // Here copies go towards larger x whichever way the run goes: x 10, dx 2 and
                // spacing 3 give 12, 15 and 18. The sign is the level's starting direction,
                // whatever turns come before this place.
                piece.x += pe.dx + pe.spacing * static_cast<float>(k);
                piece.sign = src.direction == "Right" ? 1.0f : -1.0f;
            }
            if (pe.corridor) {
                for (Piece& block : CorridorPieces(*pe.corridor, piece.x, piece.sign, piece.line))
                    src.pieces.push_back(block);
                continue;
            }
            if (pe.maze) {
                // No sign is passed, unlike for a corridor: the legs of the path name their own
                // directions.
                for (Piece& part : MazePieces(*pe.maze, piece.x, piece.y, piece.line)) src.pieces.push_back(part);
                continue;
            }
            if (piece.kind == PieceKind::HookBody) {
                for (Piece& part : HookPieces(piece)) src.pieces.push_back(part);
                continue;
            }
            // Expanded parts have left the loop body by now, so only an end piece placed by its
            // own entry counts.
            hasEnd |= piece.kind == PieceKind::End;
            src.pieces.push_back(piece);
        }
    }
    if (!hasEnd) c.Fail("/pieces", "pieces", "a level needs an end piece");
    // Orders by x, not by when the run gets there, which differs once it turns. A stable sort
    // keeps pieces at the same x in source order, so the same level gives the same list each time.
    std::stable_sort(src.pieces.begin(), src.pieces.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
    ParseLevelShow(doc, file, src);
    src.decoration = ParseDecoration(doc, file, src);
    return src;
}

// Adds up the stretches between turns and returns the x with the direction of travel there. With
// startX 0, no offset, 5 units a beat, a start to the right and turns at 4 and 10, beat 12 goes to
// 20, back to -10, then forward to 0, giving {0, 1}.
std::pair<float, float> LevelSource::XAtBeat(float beat) const {
    // Beats count from the track's beat 0, which lies offsetMs into the run.
    const float lead = offsetMs / 1000.0f * tempo / 60.0f;
    // lead is the offset in beats: 500 ms at a tempo of 120 is 0.5 * 120 / 60 = 1 beat, so beat 0
    // lies one beat past startX in the starting direction.
    float x = startX + (direction == "Right" ? 1.0f : -1.0f) * lead * UnitsPerBeat();
    float sign = direction == "Right" ? 1.0f : -1.0f, last = 0;
    for (float t : turns) {
        // A turn exactly on the beat is not taken yet, so a direction orb gets the direction in
        // which the run arrives at it.
        if (t >= beat) break;
        x += sign * (t - last) * UnitsPerBeat();
        // Two turns on the same beat cancel out: the second adds no distance and flips the sign
        // back.
        sign = -sign;
        last = t;
    }
    return {x + sign * (beat - last) * UnitsPerBeat(), sign};
}

}  // namespace cadence::level
