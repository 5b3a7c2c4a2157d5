/*
 * Turns a web-links asset into a WebLinks record and finds games in it by name.
 * RegisterWebLinksAsset ties the loader to its type name, so it has to run before such an asset is
 * loaded. The loader checks members as it meets them, in whatever order they stand, and looks for
 * missing ones afterwards. The code behind each s.Fail call counts on not being reached.
 */
#include "shell/web_links.h"

#include <memory>

#include "platform/content/assets.h"
#include "platform/services/device.h"

namespace cadence {

// Compares names exactly, one after another, and returns a copy of the address. The loader also
// uses it to find duplicates.
std::optional<std::string> WebLinks::GameUrl(const std::string& name) const {
    for (const Game& game : games)
        if (game.name == name) return game.url;
    return std::nullopt;
}

namespace {

std::string Address(const AssetSource& s, const ContentJson& v, const std::string& what) {
    // Tested before the value is read, so a wrong type is reported through Fail with the member's
    // name.
    if (!v.is_string()) s.Fail(v, what + " is a web address");
    std::string url = v.get<std::string>();
    // Only the browser may be handed these: no file:, javascript: or app schemes.
    if (!device::IsWebAddress(url)) s.Fail(v, what + " '" + url + "' is not an http or https address");
    return url;
}

std::shared_ptr<WebLinks> LoadWebLinks(const AssetSource& s) {
    auto links = std::make_shared<WebLinks>();
    const ContentJson& json = s.json();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const ContentJson& v = it.value();
        // These members are accepted but not stored. Others that are not known fail below, so a
        // slip such as "storepage" is reported and not ignored.
        if (key == "format" || key == "type" || key == "note") continue;
        if (key == "storePage") {
            links->storePage = Address(s, v, "storePage");
        } else if (key == "games") {
            if (!v.is_array()) s.Fail(v, "games is a list of {\"name\", \"url\"}");
            for (const ContentJson& entry : v) {
                if (!entry.is_object()) s.Fail(entry, "a game is {\"name\", \"url\"}");
                WebLinks::Game game;
                for (auto g = entry.begin(); g != entry.end(); ++g) {
                    if (g.key() == "name") {
                        // The type test comes first because get_ref needs a string.
                        if (!g.value().is_string() || g.value().get_ref<const std::string&>().empty())
                            s.Fail(g.value(), "a game's name is a text");
                        game.name = g.value().get<std::string>();
                    } else if (g.key() == "url") {
                        game.url = Address(s, g.value(), "a game's url");
                    } else {
                        s.Fail(g.value(), "unknown member '" + g.key() + "' of a game");
                    }
                }
                // Checked after the loop, since name and url may come in either order; a missing
                // one is still empty here.
                if (game.name.empty() || game.url.empty()) s.Fail(entry, "a game needs its name and url");
                // Runs before the entry is added, so it is compared only with earlier games and
                // never with itself.
                if (links->GameUrl(game.name)) s.Fail(entry, "the game '" + game.name + "' is listed twice");
                links->games.push_back(std::move(game));
            }
        } else {
            s.Fail(v, "unknown member '" + key + "' of web-links");
        }
    }
    // Only the store page is required: without "games" the list stays empty.
    if (links->storePage.empty()) s.Fail(json, "web-links needs its storePage");
    return links;
}

}  // namespace

void RegisterWebLinksAsset() {
    Assets::Register<WebLinks>("web-links", &LoadWebLinks);
}

}  // namespace cadence
