#pragma once
// The language the player's device asks for, as the game's text tables need it.
// Main thread only: the override is not locked.

#include <string>
#include <string_view>

namespace engine {

/// The languages the game has text tables for, and Other for every other one.
enum class LanguageType { English, Japanese, ChineseSimplified, ChineseTraditional, Other };

/// Finds the device language: an override (the game's --lang option) wins, then SDL's preferred locales,
/// then the LC_ALL, LC_MESSAGES and LANG environment variables, in that order.
///
/// A locale names traditional Chinese when its language is "zh" and it has the script "Hant", or no script
/// and the region TW, HK or MO; any other "zh" is simplified. An explicit script wins over the region, so
/// "zh-Hans-TW" is simplified. "C" and "POSIX" (the untranslated default locale) are English; an empty or
/// unparsable locale is Other. Case, the encoding (".UTF-8") and a modifier ("@euro") do not matter.
class DeviceLanguage {
  public:
    /// The language that `locale` ("ja_JP.UTF-8", "zh-Hant-HK", "en") names; depends on nothing else.
    static LanguageType languageOfLocale(std::string_view locale);
    /// The device's first preferred locale as SDL reports it ("zh_TW"), else the first non-empty one of
    /// $LC_ALL, $LC_MESSAGES and $LANG as written; empty when none is known.
    static std::string deviceLocale();
    /// Makes `code` win over the device from now on; an empty code goes back to the device.
    static void setOverride(const std::string& code);
    /// The raw code in use: the override when set, else deviceLocale().
    static std::string code();
    /// The language of code().
    static LanguageType language();

  private:
    static std::string& overrideCode();
};

}  // namespace engine
