/*
 * Picks an item's name by language code, matching capital letters exactly.
 */
#include "data/catalogue.h"

namespace cadence {

const std::string& Item::GetName(const std::string& language) const {
    if (language == "RU") return rusName;
    if (language == "DE") return deName;
    return name;
}

}  // namespace cadence
