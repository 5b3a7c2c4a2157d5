/*
 * Turns the JSON records of skin packs, levels and level-selection pages into the game's data
 * objects. RegisterDataAssets gives the asset store one loader for each record type; a loader
 * walks the members of its record, checks a value before taking it and fails on a member it does
 * not know. Loaders call back into the store for what a record names, so loading a page also loads
 * its levels and its neighbour pages. The pages in progress stand in one shared list, which lets
 * pages that name each other link up without endless recursion.
 */
#include "data/asset_types.h"

#include "data/catalogue.h"
#include "platform/content/assets.h"
#include "platform/render/sprite.h"

namespace cadence {

namespace {

// Serves both lists of a pack. The list decides the class of its skins, and each call numbers from
// 0, so a square skin and an aircraft skin can share an id.
std::vector<SkinData> ReadSkins(const AssetSource& s, const ContentJson& list, SkinClass skinClass) {
    if (!list.is_array()) s.Fail(list, "a skin list is an array");
    std::vector<SkinData> skins;
    for (const ContentJson& entry : list) {
        if (!entry.is_object()) s.Fail(entry, "a skin is an object");
        SkinData skin;
        // The size before the push is the position: the first skin gets 0, the second 1. Nothing
        // in the record can set the id.
        skin.id = static_cast<int>(skins.size());
        skin.skinClass = skinClass;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const ContentJson& v = it.value();
            if (key == "icone") {
                if (!v.is_string()) s.Fail(v, "icone names a picture asset");
                // A picture that fails to load is reported again against the value in this list,
                // so the message leads to the pack that names it.
                try {
                    skin.icone = PictureRef(Assets::Load<Sprite>(v.get<std::string>()));
                } catch (const ContentError& error) {
                    s.Fail(v, error.what());
                }
            } else if (key == "isPurchased" || key == "choiced" || key == "forAds") {
                // The nested conditional below yields a reference to one of three flags, so a
                // single assignment serves all three keys. A key added to the test above needs its
                // own branch there, or it would land in forAds.
                if (!v.is_boolean()) s.Fail(v, key + " is true or false");
                (key == "isPurchased" ? skin.isPurchased
                 : key == "choiced"   ? skin.choiced
                                      : skin.forAds) = v.get<bool>();
            } else if (key == "cost") {
                // The type is tested first, so the number is only read from a whole number. 0
                // passes, -1 is refused, and so is 5.0, which JSON parsing keeps as a
                // floating-point number.
                if (!v.is_number_integer() || v.get<long long>() < 0)
                    s.Fail(v, "cost is a whole number, 0 or more");
                skin.cost = v.get<int>();
            } else {
                s.Fail(v, "unknown member '" + key + "' of a skin");
            }
        }
        // Checked after the loop because members may come in any order. The picture is the only
        // member a skin must have; the others keep the defaults of SkinData.
        if (!skin.icone) s.Fail(entry, "a skin needs its picture (\"icone\")");
        skins.push_back(std::move(skin));
    }
    return skins;
}

// Members the record leaves out keep what the SkinPack constructor set, so a pack without "name"
// is called "Skin Pack" and one without a list has an empty one.
std::shared_ptr<SkinPack> LoadSkinPack(const AssetSource& s) {
    const ContentJson& json = s.json();
    auto pack = std::make_shared<SkinPack>();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        // These two belong to the record's envelope; without this line they would be refused as
        // unknown members.
        if (key == "format" || key == "type") continue;
        if (key == "name") {
            pack->name = s.Get<std::string>("name", pack->name);
        } else if (key == "rusName") {
            pack->rusName = s.Get<std::string>("rusName", pack->rusName);
        } else if (key == "deName") {
            pack->deName = s.Get<std::string>("deName", pack->deName);
        } else if (key == "skins") {
            pack->skinArray.skins = ReadSkins(s, it.value(), SkinClass::Square);
        } else if (key == "airCraftSkins") {
            pack->skinArray.airCraftSkins = ReadSkins(s, it.value(), SkinClass::AirCraft);
        } else {
            s.Fail(it.value(), "unknown member '" + key + "' of skin-pack");
        }
    }
    // Runs once both lists are complete. Each flag adds 0 or 1, so a list with no chosen skin
    // passes and one with two fails. The lists are counted apart: one chosen square skin and one
    // chosen aircraft are fine.
    for (const auto* list : {&pack->skinArray.skins, &pack->skinArray.airCraftSkins}) {
        int chosen = 0;
        for (const SkinData& skin : *list) chosen += skin.choiced;
        if (chosen > 1) s.Fail(json, "at most one skin of a list is chosen");
    }
    return pack;
}

// A level's catalogue record: {"type": "level-item", "levelName", "sceneName",
// "moneyForPassingBefore", "moneyForPassingAfter", "isOpenLevel", "previousLevel": path}.
std::shared_ptr<LevelDataItem> LoadLevelItem(const AssetSource& s) {
    auto item = std::make_shared<LevelDataItem>();
    const ContentJson& json = s.json();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const ContentJson& v = it.value();
        if (key == "format" || key == "type") continue;
        if (key == "levelName" || key == "sceneName") {
            // The string test must stand first, since get_ref throws on a value of another type.
            if (!v.is_string() || v.get_ref<const std::string&>().empty()) s.Fail(v, key + " is a name");
            (key == "levelName" ? item->levelName : item->sceneName) = v.get<std::string>();
        } else if (key == "moneyForPassingBefore" || key == "moneyForPassingAfter") {
            if (!v.is_number_integer() || v.get<long long>() < 0) s.Fail(v, key + " is a whole number, 0 or more");
            (key == "moneyForPassingBefore" ? item->moneyForPassingBefore : item->moneyForPassingAfter) = v.get<int>();
        } else if (key == "isOpenLevel") {
            if (!v.is_boolean()) s.Fail(v, "isOpenLevel is true or false");
            item->isOpenLevel = v.get<bool>();
        } else if (key == "title" || key == "rusTitle" || key == "deTitle") {
            // Unlike the two names above, a title may be empty: LevelDataItem::GetTitle then falls
            // back to another text.
            if (!v.is_string()) s.Fail(v, key + " is a text");
            (key == "title" ? item->title : key == "rusTitle" ? item->rusTitle : item->deTitle) = v.get<std::string>();
        } else if (key == "previousLevel") {
            if (!v.is_string()) s.Fail(v, "previousLevel names a level-item record");
            // Loading a level loads the one it names, and through that record the one before it.
            // The shared pointer keeps the earlier level alive. A level without one leaves the
            // member out, as null is refused here.
            item->previousLevel = Assets::Load<LevelDataItem>(v.get<std::string>());
        } else {
            s.Fail(v, "unknown member '" + key + "' of level-item");
        }
    }
    // Done after the loop, since sceneName may come before levelName or not at all. A record with
    // only "levelName": "Level1" plays the scene "Level1".
    if (item->sceneName.empty()) item->sceneName = item->levelName;
    return item;
}

// Pages name their neighbours and the neighbours name them back, so loading one page loads the
// chain of pages it reaches. A neighbour further up that chain already exists (its loader made it
// before reading its links) and is linked as it is, instead of being loaded again.
std::vector<std::pair<std::string, std::shared_ptr<MusicLevel>>>& PagesBeingLoaded() {
    // Used as a stack: LoadMusicLevel pushes its page on entry and pops it on leaving, so the
    // innermost page is last. It has to outlive a single call because the nested loads share it.
    static std::vector<std::pair<std::string, std::shared_ptr<MusicLevel>>> pages;
    return pages;
}

// Gives the page for a link, or null for a JSON null, which leaves the link empty.
std::shared_ptr<const MusicLevel> Neighbour(const AssetSource& s, const ContentJson& v, const std::string& key) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) s.Fail(v, key + " names a music-level record, or is null");
    const std::string path = v.get<std::string>();
    // If A names B and B names A, B is read while A is on the list and gets A's pointer here. That
    // page may still be half filled, so the caller may store it but not read its members. Paths
    // match only when spelled alike.
    for (const auto& [loading, page] : PagesBeingLoaded())
        if (loading == path) return page;
    try {
        return Assets::Load<MusicLevel>(path);
    } catch (const ContentError& error) {
        // Fail must not return, since no value follows it. The inner message is appended, so an
        // error deep in a chain of pages names each page on the way.
        s.Fail(v, "page '" + s.path() + "' names the neighbour page '" + path + "': " + error.what());
    }
}

// A music page: {"type": "music-level", "levelDataItems": [level-item paths, in tile order],
// "leftMusicLevel": path or null, "rightMusicLevel": path or null, "isBonusLevel": bool}.
std::shared_ptr<MusicLevel> LoadMusicLevel(const AssetSource& s) {
    auto page = std::make_shared<MusicLevel>();
    auto& loading = PagesBeingLoaded();
    // Pushed before any member is read; a neighbour that links back would otherwise not find this
    // page and would load it again.
    loading.emplace_back(s.path(), page);
    // The destructor pops on a normal return and on an exception alike, so a failed load leaves no
    // stale entry. Nested loads push and pop in pairs, which makes the last entry this page's own.
    struct Pop {
        std::vector<std::pair<std::string, std::shared_ptr<MusicLevel>>>& pages;
        ~Pop() { pages.pop_back(); }
    } pop{loading};

    const ContentJson& json = s.json();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const ContentJson& v = it.value();
        if (key == "format" || key == "type") continue;
        if (key == "levelDataItems") {
            if (!v.is_array()) s.Fail(v, "levelDataItems is a list of level-item paths");
            for (const ContentJson& entry : v) {
                if (!entry.is_string()) s.Fail(entry, "a page's level is a level-item path");
                const std::string path = entry.get<std::string>();
                try {
                    page->levelDataItems.push_back(Assets::Load<LevelDataItem>(path));
                } catch (const ContentError& error) {
                    s.Fail(entry, "page '" + s.path() + "' names the level '" + path +
                                      "', which is not a level record: " + error.what());
                }
            }
        } else if (key == "leftMusicLevel") {
            page->leftMusicLevel = Neighbour(s, v, key);
        } else if (key == "rightMusicLevel") {
            page->rightMusicLevel = Neighbour(s, v, key);
        } else if (key == "isBonusLevel") {
            if (!v.is_boolean()) s.Fail(v, "isBonusLevel is true or false");
            page->isBonusLevel = v.get<bool>();
        } else {
            s.Fail(v, "unknown member '" + key + "' of music-level");
        }
    }
    return page;
}

}  // namespace

void RegisterDataAssets() {
    Assets::Register<SkinPack>("skin-pack", &LoadSkinPack);
    Assets::Register<LevelDataItem>("level-item", &LoadLevelItem);
    Assets::Register<MusicLevel>("music-level", &LoadMusicLevel);
}

}  // namespace cadence
