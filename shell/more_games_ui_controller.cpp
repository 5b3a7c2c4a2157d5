/*
 * Takes the player from a game's name to its web page. OpenGame finds the address in `links`,
 * plays the click, sends the report and passes the address to OpenURL. Reporting and opening each
 * catch their own exceptions, so a report that fails to send does not keep the page from opening.
 */
#include "shell/more_games_ui_controller.h"

#include <exception>

#include "ads/ads_launcher.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "shell/dont_destroy_audio_source.h"

namespace cadence {

CADENCE_COMPONENT(MoreGames_UI_Controller, "MoreGames_UI_Controller", Component) {
    t.Field("links", &MoreGames_UI_Controller::links);
    t.Operation("OpenGame", &MoreGames_UI_Controller::OpenGame);
    t.Operation("OpenURL", &MoreGames_UI_Controller::OpenURL);
    t.Operation("ReportOpenUrlData", &MoreGames_UI_Controller::ReportOpenUrlData);
    t.Operation("Menu", &MoreGames_UI_Controller::Menu);
}

void MoreGames_UI_Controller::Start() { AdsLauncher::AddTimerAds(); }

void MoreGames_UI_Controller::OpenGame(std::string gameName) {
    // Missing settings and an unlisted name both end as nullopt and share the log line below.
    const std::optional<std::string> url = links ? links->GameUrl(gameName) : std::nullopt;
    if (!url) {
        Log::Error("more games: no page is set for '" + gameName + "'");
        return;
    }
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    ReportOpenUrlData(gameName);
    OpenURL(*url);
}

void MoreGames_UI_Controller::OpenURL(std::string url) {
    // Catching here spares both callers, OpenGame and a control bound straight to OpenURL, from
    // handling a failed opening.
    try {
        device::OpenUrl(url);
    } catch (const std::exception& error) {
        Log::Error(std::string("more games: ") + error.what());
    }
}

// The time is an argument and the culture is named in each call, so the text does not depend on
// the clock or on the current culture. The date is part of the parameter's name, so openings on
// different days are reported under different names.
analytics::Parameters MoreGames_UI_Controller::OpenUrlReport(const std::string& gameName,
                                                             const culture::DateTime& now) {
    using culture::Culture;
    return {{"Game Name " + culture::FormatShortDate(now, Culture::Russian),
             "Name: " + gameName + " TIME: " + culture::FormatDateTime(now, Culture::Russian)}};
}

void MoreGames_UI_Controller::ReportOpenUrlData(std::string gameName) {
    // This setting outlasts the call and affects later formatting elsewhere; OpenUrlReport does
    // not need it.
    culture::SetCurrentCulture(culture::Culture::Russian);
    try {
        analytics::CustomEvent("Open Game URL", OpenUrlReport(gameName, culture::LocalNow()));
    } catch (const std::exception& error) {
        Log::Error(std::string("more games: the report was not sent: ") + error.what());
    }
}

void MoreGames_UI_Controller::Menu() {
    if (auto* music = DontDestroyAudioSource::BGAudioSource()) music->ClickButton();
    Engine::Current().LoadScene("Menu");
}

}  // namespace cadence
