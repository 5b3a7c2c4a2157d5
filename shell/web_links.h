#pragma once
// The web addresses the shell opens: the game's store page (the rating prompt's rate button) and
// the pages of our other games (the more-games screen), as one asset record of settings:
//   {"format": 1, "type": "web-links", "storePage": "https://...",
//    "games": [{"name": "Cubes", "url": "https://..."}, ...], "note": "..."}
// Every address must be an absolute http or https address (a load error otherwise), and game
// names are unique. "note" is free text for whoever edits the file.
#include <optional>
#include <string>
#include <vector>

namespace cadence {

struct WebLinks {
    struct Game {
        std::string name;  ///< also what the analytics report names
        std::string url;
    };
    std::string storePage;
    std::vector<Game> games;

    /// The page of the game of that name, or nothing.
    std::optional<std::string> GameUrl(const std::string& name) const;
};

/// Registers "web-links" with the asset store.
void RegisterWebLinksAsset();

}  // namespace cadence
