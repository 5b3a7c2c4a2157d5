#pragma once
// The more-games screen: a card per game of ours; its button reports the game's name to the
// analytics service and opens the game's page (from the web-links settings) in the browser.
#include <memory>
#include <string>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "shell/web_links.h"

namespace cadence {

class MoreGames_UI_Controller : public ComponentBase<MoreGames_UI_Controller> {
  public:
    CADENCE_TYPE(MoreGames_UI_Controller);
    std::shared_ptr<const WebLinks> links;  ///< the games' pages

    /// The interstitial timer, as every screen does when it starts.
    void Start() override;

    /// Bound to a card's button: reports the game, then opens its page. A name the settings do
    /// not list is logged and nothing opens.
    void OpenGame(std::string gameName);
    /// Opens an http or https address in the browser; anything else is refused and logged.
    void OpenURL(std::string url);
    /// Sends "Open Game URL" naming the game (Russian date formats from then on).
    void ReportOpenUrlData(std::string gameName);
    /// Bound to the back button: the click, then the menu.
    void Menu();

    /// The report's one parameter at `now`: "Game Name dd.MM.yyyy" = "Name: <game> TIME:
    /// dd.MM.yyyy H:mm:ss".
    static analytics::Parameters OpenUrlReport(const std::string& gameName, const culture::DateTime& now);
};

}  // namespace cadence
