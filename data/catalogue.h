#pragma once
// The authored catalogue: named content, the skin pack, levels and music pages. Read, never written.
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"

namespace cadence {

/// Base of named content, with its name in each interface language.
struct Item {
    std::string name = "Name";
    std::string rusName = "Название";
    std::string deName = "Name";

    virtual ~Item() = default;
    /// rusName for "RU", deName for "DE", name for any other code.
    const std::string& GetName(const std::string& language) const;
};

struct Pack : Item {
    Pack() { name = "Pack"; }
};

/// The default skin lists of a new installation and the reference stored lists are reconciled
/// against. Every skin's id is its position in its list.
struct SkinPack : Pack {
    SkinArray skinArray;
    SkinPack() { name = "Skin Pack"; }
};

/// One level of the catalogue.
struct LevelDataItem {
    std::string levelName = "New Level";  ///< key of its progress record and save file
    std::string sceneName;                ///< scene loaded to play it
    int moneyForPassingBefore = 0;        ///< paid for the first completion
    int moneyForPassingAfter = 0;         ///< paid for each later one
    bool isOpenLevel = false;             ///< open from the start
    /// The name players see (panels, tiles), by language; empty ones fall back to English, then
    /// to levelName.
    std::string title;
    std::string rusTitle;
    std::string deTitle;
    /// "RU" Russian, "DE" German, anything else English.
    const std::string& GetTitle(const std::string& language) const {
        const std::string& local = language == "RU" ? rusTitle : language == "DE" ? deTitle : title;
        if (!local.empty()) return local;
        return title.empty() ? levelName : title;
    }
    /// First level of a page only: the level whose completion opens it; may be none.
    std::shared_ptr<const LevelDataItem> previousLevel;
};

/// One music page of the level selection.
struct MusicLevel {
    std::vector<std::shared_ptr<const LevelDataItem>> levelDataItems;  ///< tile order
    /// Neighbour pages; weak so that pages pointing at each other are freed with the catalogue.
    std::weak_ptr<const MusicLevel> leftMusicLevel;
    std::weak_ptr<const MusicLevel> rightMusicLevel;
    bool isBonusLevel = false;
};

}  // namespace cadence
