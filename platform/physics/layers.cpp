// The layer table: 32 named layers and which pairs of them touch, read from a JSON file once per
// process.
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/content_root.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace cadence {

namespace {

// Answers layer name and collision mask queries from one table kept in process-wide state. File
// text passes through ReadTable and ParseTable into a local table, which replaces the stored one
// only after all of it has been checked. Layers() does this on first demand and falls back to the
// built-in table, so name and mask lookups work even without a usable file. LoadLayerTable does it
// at once and leaves the state alone on failure.
struct LayerState {
    // Empty until a caller sets a path or loads a table; LayerTablePath() then gives the default.
    std::optional<std::filesystem::path> path;
    // Empty means not loaded yet. The built-in fallback is stored here too, so a bad file is
    // logged once and not on every lookup.
    std::optional<LayerTable> table;
};

LayerState& State() {
    static LayerState state;
    return state;
}

void ResetLayers() {
    State() = LayerState{};
}

// Registration happens as a side effect of initializing this constant; the comma expression drops
// the call's result and yields true.
const bool kResetRegistered = (RegisterProcessReset(&ResetLayers), true);

LayerTable BuiltInTable() {
    LayerTable t;
    t.names[0] = "Default";
    t.masks.fill(kAllLayers);
    return t;
}

// An empty name never matches: unused layers have empty names, and the first of them would be
// returned otherwise.
int IndexOf(const LayerTable& t, const std::string& name) {
    for (int i = 0; i < kLayerCount; ++i) {
        if (!name.empty() && t.names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

bool ParseTable(const std::string& text, LayerTable& out, std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    // value() below throws on anything but an object, and only parse errors are caught above, so
    // this test must come first.
    if (!doc.is_object()) {
        error = "the table must be a JSON object";
        return false;
    }
    if (!doc.contains("version") || doc["version"] != 1) {
        error = "\"version\" must be 1";
        return false;
    }
    const auto& layers = doc.value("layers", nlohmann::json());
    if (!layers.is_array() || layers.empty() || layers.size() > kLayerCount) {
        error = "\"layers\" must be an array of 1 to 32 names";
        return false;
    }
    LayerTable t;
    // Every pair starts out touching; noCollision entries can only clear bits.
    t.masks.fill(kAllLayers);
    // The position in the array is the layer index. An empty string leaves its index unnamed, and
    // may appear more than once.
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].is_string()) {
            error = "layer " + std::to_string(i) + " is not a string";
            return false;
        }
        std::string name = layers[i].get<std::string>();
        if (name == "*") {
            error = "layer " + std::to_string(i) + ": \"*\" is reserved";
            return false;
        }
        if (!name.empty() && IndexOf(t, name) >= 0) {
            error = "layer name \"" + name + "\" is used twice";
            return false;
        }
        t.names[i] = std::move(name);
    }
    if (t.names[0].empty()) {
        error = "layer 0 needs a name";
        return false;
    }
    const auto& pairs = doc.value("noCollision", nlohmann::json::array());
    if (!pairs.is_array()) {
        error = "\"noCollision\" must be an array of name pairs";
        return false;
    }
    for (size_t p = 0; p < pairs.size(); ++p) {
        const auto& pair = pairs[p];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            error = "noCollision entry " + std::to_string(p) + " must be two layer names";
            return false;
        }
        uint32_t sides[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            std::string name = pair[static_cast<size_t>(s)].get<std::string>();
            if (name == "*") {
                // Covers all 32 indices, including those without a name.
                sides[s] = kAllLayers;
                continue;
            }
            int index = IndexOf(t, name);
            if (index < 0) {
                error = "noCollision entry " + std::to_string(p) + " names unknown layer \"" + name + "\"";
                return false;
            }
            sides[s] = 1u << index;
        }
        // Clears both directions, which keeps the masks symmetric. For layers 2 and 5, sides are
        // 0x4 and 0x20, so masks[2] loses bit 5 and masks[5] loses bit 2. Naming one layer twice
        // stops it from touching itself.
        for (int a = 0; a < kLayerCount; ++a) {
            for (int b = 0; b < kLayerCount; ++b) {
                bool hit = ((sides[0] >> a) & 1u) && ((sides[1] >> b) & 1u);
                if (!hit) continue;
                t.masks[static_cast<size_t>(a)] &= ~(1u << b);
                t.masks[static_cast<size_t>(b)] &= ~(1u << a);
            }
        }
    }
    // The only write to out: every failure above leaves the caller's table as it was.
    out = std::move(t);
    return true;
}

bool ReadTable(const std::filesystem::path& path, LayerTable& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "layer table " + path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseTable(text.str(), out, error)) {
        error = "layer table " + path.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace

// The reference points into the stored table: SetLayerTablePath or a reset ends its life, and
// LoadLayerTable changes its contents.
const LayerTable& Layers() {
    LayerState& s = State();
    if (!s.table) {
        LayerTable t;
        std::string error;
        if (ReadTable(Physics::LayerTablePath(), t, error)) {
            s.table = std::move(t);
        } else {
            Log::Error(error + "; using the built-in table");
            s.table = BuiltInTable();
        }
    }
    return *s.table;
}

void Physics::SetLayerTablePath(std::filesystem::path path) {
    State().path = std::move(path);
    // The next lookup reads the new file, so a problem with it shows up only then, in the log.
    State().table.reset();
}

std::filesystem::path Physics::LayerTablePath() {
    if (State().path) return *State().path;
    return ContentRoot() / "config" / "layers.json";
}

bool Physics::LoadLayerTable(const std::filesystem::path& path, std::string& error) {
    LayerTable t;
    if (!ReadTable(path, t, error)) return false;
    State().path = path;
    State().table = std::move(t);
    return true;
}

int Physics::NameToLayer(const std::string& name) {
    return IndexOf(Layers(), name);
}

std::string Physics::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return Layers().names[static_cast<size_t>(layer)];
}

uint32_t Physics::LayerMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (const auto& name : names) {
        int index = NameToLayer(name);
        // Must be skipped before the shift, which is undefined for -1. If no name is known the
        // mask is 0.
        if (index < 0) {
            Log::Error("layer mask: no layer named \"" + name + "\"");
            continue;
        }
        mask |= 1u << index;
    }
    return mask;
}

bool Physics::LayersCollide(int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // Bit b of row a; the range check above also keeps the shift below 32.
    return (Layers().masks[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t Physics::CollisionMask(int layer) {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return Layers().masks[static_cast<size_t>(layer)];
}

}  // namespace cadence
