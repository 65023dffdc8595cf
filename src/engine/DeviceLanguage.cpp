/*
 * Works out which of the supported languages to use from a locale code. An override, when set,
 * goes first, then SDL's first preferred locale, then the environment variables. The chosen code
 * is split into lower-case subtags: the first decides the language, and for Chinese the later ones
 * decide between traditional and simplified.
 */
#include "engine/DeviceLanguage.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "zh_Hant-TW.UTF-8@mod" -> {"zh", "hant", "tw"}: the encoding and modifier dropped, lower case.
std::vector<std::string> subtagsOf(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> subtags;
    while (true) {
        size_t separator = locale.find_first_of("-_");
        subtags.push_back(lowerCase(locale.substr(0, separator)));
        // Returning after the push means there is at least one subtag, even for an empty locale,
        // which front() and begin() + 1 rely on.
        if (separator == std::string_view::npos) return subtags;
        locale.remove_prefix(separator + 1);
    }
}

bool isScript(const std::string& subtag) {
    return subtag.size() == 4 &&
           std::all_of(subtag.begin(), subtag.end(), [](unsigned char c) { return std::isalpha(c); });
}

// A script subtag outranks the region: "zh-Hans-HK" is simplified although "hk" alone would give
// traditional. With neither, as in "zh", the result is simplified.
LanguageType chineseVariant(const std::vector<std::string>& subtags) {
    auto script = std::find_if(subtags.begin() + 1, subtags.end(), isScript);
    if (script != subtags.end())
        return *script == "hant" ? LanguageType::ChineseTraditional : LanguageType::ChineseSimplified;
    for (auto it = subtags.begin() + 1; it != subtags.end(); ++it)
        if (*it == "tw" || *it == "hk" || *it == "mo") return LanguageType::ChineseTraditional;
    return LanguageType::ChineseSimplified;
}

std::string sdlPreferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string code;
    if (locales[0].language) {
        code = locales[0].language;
        if (locales[0].country) code += std::string("_") + locales[0].country;
    }
    // The strings belong to SDL's list, so they are copied into code before it is freed.
    SDL_free(locales);
    return code;
}

std::string environmentLocale() {
    // A variable that is set but empty is skipped, and the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace

LanguageType DeviceLanguage::languageOfLocale(std::string_view locale) {
    const std::vector<std::string> subtags = subtagsOf(locale);
    const std::string& language = subtags.front();
    // "C.UTF-8" and "POSIX", the locales of an unconfigured system, count as English.
    if (language == "en" || language == "c" || language == "posix") return LanguageType::English;
    if (language == "ja") return LanguageType::Japanese;
    if (language == "zh") return chineseVariant(subtags);
    return LanguageType::Other;
}

std::string DeviceLanguage::deviceLocale() {
    std::string code = sdlPreferredLocale();
    return code.empty() ? environmentLocale() : code;
}

std::string& DeviceLanguage::overrideCode() {
    static std::string code;
    return code;
}

void DeviceLanguage::setOverride(const std::string& code) {
    overrideCode() = code;
}

std::string DeviceLanguage::code() {
    // Setting an empty override returns to the device's locale.
    return overrideCode().empty() ? deviceLocale() : overrideCode();
}

LanguageType DeviceLanguage::language() {
    return languageOfLocale(code());
}

}  // namespace engine
