#pragma once
// A skin's picture as the save files refer to it: an identity number that leads back to the
// sprite within the process and stays the same across runs for the same named picture.
#include <memory>

#include "platform/io/json_record.h"
#include "platform/render/sprite.h"

namespace cadence {

/// Identity of a picture. Named sprites get a number derived from their name, so a skin list
/// saved in one run still recognises the pack's pictures in the next; unnamed ones get a
/// process-local negative number. 0 is no picture.
class PictureRef {
  public:
    PictureRef() = default;
    PictureRef(std::shared_ptr<Sprite> sprite);  // NOLINT: a sprite is a picture reference
    /// A reference read from a save file; the sprite is found when it is (or becomes) known.
    static PictureRef FromInstanceID(int instanceID);

    int instanceID() const { return id_; }
    /// The picture, or nullptr when none or not loaded in this process.
    std::shared_ptr<Sprite> sprite() const;
    explicit operator bool() const { return id_ != 0; }
    /// Same picture: same identity.
    bool operator==(const PictureRef& o) const { return id_ == o.id_; }

    /// The identity a sprite has (registering it); 0 for nullptr.
    static int IdentityOf(const std::shared_ptr<Sprite>& sprite);

  private:
    int id_ = 0;
    mutable std::shared_ptr<Sprite> sprite_;  // found lazily for references read from files
};

}  // namespace cadence

namespace cadence::json {
/// Written as {"instanceID": n}.
template <>
struct Codec<PictureRef> {
    static Json Write(const PictureRef& value);
    static void Read(const Json& j, PictureRef& out);
};
}  // namespace cadence::json
