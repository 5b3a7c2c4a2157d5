#pragma once
// What the editor's palette offers: one placeable object template, its tab and its sort key.
// Stored as asset records under "Marked Game Objects" (the Blocks tab's in its "Blocks" folder).
#include <filesystem>

#include "editor/editor_types.h"
#include "platform/content/declare.h"

namespace cadence {

struct MarkedObject {
    CADENCE_TYPE(MarkedObject);
    int id = 0;  ///< palette sort key, ascending
    TemplateRef gameObject;
    Tab tab = Tab::Blocks;

    /// The id a new record gets while content is authored: the number of record files already in
    /// `folder` and its sub-folders (0 when the folder does not exist).
    static int NextId(const std::filesystem::path& folder);
};

/// Resource folders of the palette.
inline constexpr const char* kMarkedObjectsFolder = "Marked Game Objects";
inline constexpr const char* kMarkedBlocksFolder = "Marked Game Objects/Blocks";



}  // namespace cadence
