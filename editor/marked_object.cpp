/*
 * Binds the palette record's fields to their stored keys, derives a new record's id by counting
 * files, and registers the record type with the asset system.
 */
#include "editor/marked_object.h"

#include <system_error>

#include "editor/register.h"
#include "platform/content/assets.h"

namespace cadence {

CADENCE_RECORD(MarkedObject, "MarkedObject") {
    t.Field("id", &MarkedObject::id);
    t.Field("gameObject", &MarkedObject::gameObject);
    t.Field("tab", &MarkedObject::tab);
}

int MarkedObject::NextId(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    int count = 0;
    // The error_code overloads report failures without throwing, so a failed open or step ends the
    // walk and the count so far is returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") ++count;
    }
    return count;
}

void RegisterEditorAssets() { Assets::RegisterRecord<MarkedObject>("marked-object"); }

}  // namespace cadence
