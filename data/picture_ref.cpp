/*
 * Gives sprites whole-number identities and finds the sprites again from them, so a picture is
 * saved in JSON as a number. One process-wide table maps both ways and holds sprites weakly, so it
 * keeps none alive. A ref made from a sprite enters it there; one read from JSON looks its sprite
 * up when first asked.
 */
#include "data/picture_ref.h"

#include <cstdint>
#include <unordered_map>

#include "platform/core/engine.h"

namespace cadence {

namespace {

struct PictureTable {
    std::unordered_map<int, std::weak_ptr<Sprite>> byId;
    // The addresses serve only as keys; a hit counts only if byId still leads to the same live
    // sprite.
    std::unordered_map<const Sprite*, int> bySprite;
    // Counts down, so unnamed sprites never meet the positive numbers of named ones.
    int nextUnnamed = -1;
};

PictureTable& Table() {
    static PictureTable table;
    return table;
}

void ResetPictures() {
    Table() = PictureTable{};
}
const bool kResetRegistered = (RegisterProcessReset(&ResetPictures), true);

// FNV-1a, folded into 1 .. 2^31-1.
int NameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Masking keeps the number from being negative, and 0 is moved to 1 because 0 means no
    // picture.
    int id = static_cast<int>(h & 0x7FFFFFFFu);
    return id == 0 ? 1 : id;
}

}  // namespace

int PictureRef::IdentityOf(const std::shared_ptr<Sprite>& sprite) {
    (void)kResetRegistered;
    if (!sprite) return 0;
    PictureTable& table = Table();
    if (auto it = table.bySprite.find(sprite.get()); it != table.bySprite.end()) {
        auto known = table.byId.find(it->second);
        if (known != table.byId.end() && known->second.lock() == sprite) return it->second;
        table.bySprite.erase(it);  // an address reused by a newer sprite
    }
    int id;
    if (sprite->name.empty()) {
        id = table.nextUnnamed--;
    } else {
        id = NameHash(sprite->name);
        // Another live sprite may hold the number: a different name that hashes alike, or a
        // second sprite of the same name. Keep looking past it.
        while (true) {
            auto it = table.byId.find(id);
            if (it == table.byId.end()) break;
            auto other = it->second.lock();
            if (!other) break;  // the picture of that number is gone: a reload takes its place
            // If a live sprite holds 500, the next one hashing to 500 gets 501; the top number
            // wraps to 1.
            id = id == 0x7FFFFFFF ? 1 : id + 1;
        }
    }
    table.byId[id] = sprite;
    table.bySprite[sprite.get()] = id;
    return id;
}

PictureRef::PictureRef(std::shared_ptr<Sprite> sprite)
    : id_(IdentityOf(sprite)), sprite_(std::move(sprite)) {}

PictureRef PictureRef::FromInstanceID(int instanceID) {
    PictureRef ref;
    ref.id_ = instanceID;
    return ref;
}

std::shared_ptr<Sprite> PictureRef::sprite() const {
    if (id_ == 0) return nullptr;
    if (sprite_) return sprite_;
    auto it = Table().byId.find(id_);
    if (it == Table().byId.end()) return nullptr;
    // A sprite found is kept and held from now on; a failed lookup is tried again next time.
    sprite_ = it->second.lock();
    return sprite_;
}

}  // namespace cadence

namespace cadence::json {

Json Codec<PictureRef>::Write(const PictureRef& value) {
    Json j = Json::object();
    j["instanceID"] = value.instanceID();
    return j;
}

void Codec<PictureRef>::Read(const Json& j, PictureRef& out) {
    if (!j.is_object())
        throw JsonError("icone: expected an object with \"instanceID\", got " + detail::KindName(j));
    auto it = j.find("instanceID");
    // An object without the key reads as no picture, while anything but an object throws.
    if (it == j.end()) {
        out = PictureRef();
        return;
    }
    int id = 0;
    detail::ReadInteger(*it, id, "icone.instanceID");
    out = PictureRef::FromInstanceID(id);
}

}  // namespace cadence::json
