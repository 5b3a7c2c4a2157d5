/*
 * Works out the user's language and passes web addresses to a browser. Language takes the first
 * source that yields a usable code, from the override down to a fixed default. OpenUrl checks an
 * address before handing it on, either to a replacement opener or to SDL. Both replacements live
 * in one process-wide state that Reset clears.
 */
#include "platform/services/device.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include <SDL.h>

namespace cadence::device {

namespace {

struct DeviceState {
    std::optional<std::string> languageOverride;
    std::optional<std::function<void(const std::string&)>> urlOpener;
};

// Built on the first call, so it can be used during the initialisation of other statics.
DeviceState& State() {
    static DeviceState state;
    return state;
}

// "de_DE.UTF-8", "de-AT", "ru" → "de", "de", "ru"; "C", "POSIX" and junk → none.
std::optional<std::string> LanguageCode(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // The length test turns away what the loop lets through: "C.UTF-8" stops at the dot with one
    // letter, and "POSIX" gives five.
    if (code.size() < 2 || code.size() > 3) return std::nullopt;
    return code;
}

std::optional<std::string> FromSystemLocales() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return std::nullopt;
    std::optional<std::string> code;
    // SDL ends the array with an entry whose language is null. The code found is a copy, so it
    // outlives the SDL_free below.
    for (SDL_Locale* l = locales; l->language != nullptr && !code; ++l) code = LanguageCode(l->language);
    SDL_free(locales);
    return code;
}

}  // namespace

std::string Language() {
    if (State().languageOverride) return *State().languageOverride;
    if (auto code = FromSystemLocales()) return *code;
    if (const char* lang = std::getenv("LANG")) {
        if (auto code = LanguageCode(lang)) return *code;
    }
    return "en";
}

void SetLanguageOverride(std::optional<std::string> code) {
    if (code) {
        for (char& c : *code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    State().languageOverride = std::move(code);
}

bool IsWebAddress(std::string_view url) {
    if (url.size() > 4096) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    }
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    size_t hostStart;
    if (startsWithNoCase("https://")) {
        hostStart = 8;
    } else if (startsWithNoCase("http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    std::string_view rest = url.substr(hostStart);
    size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    // Credentials in the address ("user@host") hide the real host from the reader.
    if (authority.find('@') != std::string_view::npos) return false;
    // Drops the port, so "host:80" gives "host" and ":80" gives an empty host, which is refused.
    // An authority that starts with '[' is kept whole, because the colons inside a bracketed IPv6
    // address are not port separators.
    std::string_view host =
        authority.substr(0, authority.rfind(':') == std::string_view::npos || authority.starts_with('[')
                                ? authority.size()
                                : authority.rfind(':'));
    return !host.empty();
}

void OpenUrl(std::string_view url) {
    // SDL_OpenURL needs a null-terminated string, which a string_view does not promise.
    std::string address(url);
    if (!IsWebAddress(url)) throw std::invalid_argument("not an http(s) web address: " + address);
    if (State().urlOpener) {
        (*State().urlOpener)(address);
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0)
        throw std::runtime_error("cannot open " + address + ": " + SDL_GetError());
}

void SetUrlOpener(std::optional<std::function<void(const std::string&)>> opener) {
    State().urlOpener = std::move(opener);
}

void Reset() {
    State() = DeviceState{};
}

}  // namespace cadence::device
