#pragma once
// What the game asks of the device: its language and a browser for web addresses.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cadence::device {

/// The user's first preferred language as a lower-case ISO 639 code ("de", "ru", "en"): from the
/// system's preferred locales, else the LANG environment variable, else "en".
std::string Language();

/// Makes Language() answer `code` (lower-cased) until cleared with std::nullopt or Reset().
void SetLanguageOverride(std::optional<std::string> code);

/// True for an absolute http:// or https:// address with a host and no blanks or control
/// characters; other schemes (file:, javascript:, custom app schemes) are refused.
bool IsWebAddress(std::string_view url);

/// Opens the address in the user's browser. Throws std::invalid_argument for an address that is
/// not IsWebAddress(), std::runtime_error naming the address when the system cannot open it.
void OpenUrl(std::string_view url);

/// Replaces the system browser for OpenUrl (tests, headless runs); std::nullopt restores it.
void SetUrlOpener(std::optional<std::function<void(const std::string&)>> opener);

/// Clears the language override and the URL opener.
void Reset();

}  // namespace cadence::device
