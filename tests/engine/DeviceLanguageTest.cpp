/*
 * Checks how a language is chosen, from a locale's text up to the language in use. One table feeds
 * locale names straight to the parser; a second sets environment variables and expects the
 * matching device locale, code and language. The last test puts an override on top and takes it
 * away again. The override is shared static state, so tests that touch it must leave it cleared.
 */
#include "engine/DeviceLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include "support/ScopedEnvironment.h"

namespace engine {
namespace {

struct LocaleCase {
    const char* locale;
    LanguageType expected;
};

// gtest picks this up by the argument's type, so a failure shows the locale and not the bytes of
// the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << '"' << c.locale << '"';
}

class DeviceLanguageParseTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DeviceLanguageParseTest, NamesTheLanguageOfTheLocale) {
    EXPECT_EQ(DeviceLanguage::languageOfLocale(GetParam().locale), GetParam().expected);
}

using L = LanguageType;
// The language part must match as a whole, so "zhx" and "english" are not recognised, and "jp" is
// a country, not the language "ja". Hyphen and underscore separate parts equally well. Chinese
// without a script or a known region counts as simplified. In "zh-Hans-HK.UTF-8" the region alone
// would mean traditional, but the script Hans comes first and gives simplified.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceLanguageParseTest,
    ::testing::Values(
        // Nothing, or nothing usable.
        LocaleCase{"", L::Other}, LocaleCase{"-", L::Other}, LocaleCase{".UTF-8", L::Other},
        LocaleCase{"_TW", L::Other}, LocaleCase{"zhx", L::Other}, LocaleCase{"jp", L::Other},
        LocaleCase{"fr_FR.UTF-8", L::Other}, LocaleCase{"de", L::Other}, LocaleCase{"english", L::Other},
        // The untranslated default locale.
        LocaleCase{"C", L::English}, LocaleCase{"C.UTF-8", L::English}, LocaleCase{"POSIX", L::English},
        // English and Japanese, any case, encoding or modifier.
        LocaleCase{"en", L::English}, LocaleCase{"en_US.UTF-8", L::English}, LocaleCase{"EN-gb", L::English},
        LocaleCase{"en_IE@euro", L::English}, LocaleCase{"ja", L::Japanese},
        LocaleCase{"ja_JP.eucJP", L::Japanese}, LocaleCase{"JA-jp", L::Japanese},
        // Chinese by region.
        LocaleCase{"zh", L::ChineseSimplified}, LocaleCase{"zh-", L::ChineseSimplified},
        LocaleCase{"zh_CN.UTF-8", L::ChineseSimplified}, LocaleCase{"zh_SG", L::ChineseSimplified},
        LocaleCase{"zh_TW.UTF-8", L::ChineseTraditional}, LocaleCase{"zh_TW.Big5", L::ChineseTraditional},
        LocaleCase{"zh_HK", L::ChineseTraditional}, LocaleCase{"zh-mo", L::ChineseTraditional},
        LocaleCase{"ZH_tw", L::ChineseTraditional},
        // Chinese by script, which wins over the region.
        LocaleCase{"zh-Hant", L::ChineseTraditional}, LocaleCase{"zh-Hant-HK", L::ChineseTraditional},
        LocaleCase{"zh_hant_CN", L::ChineseTraditional}, LocaleCase{"zh-Hans", L::ChineseSimplified},
        LocaleCase{"zh-Hans-TW", L::ChineseSimplified},
        LocaleCase{"zh-Hans-HK.UTF-8", L::ChineseSimplified}));

// A null pointer stands for a variable that is not set, which differs from one set to an empty
// text; the table uses both for LC_ALL.
struct EnvironmentCase {
    const char* name;
    const char* lang;
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    // The spelling depends on the source: SDL turns "ja_JP.UTF-8" into "ja_JP", while a value
    // taken from the environment keeps its encoding, as in "zh_HK.UTF-8".
    std::string expectedCode;
    LanguageType expected;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceLanguageDeviceTest : public ::testing::TestWithParam<EnvironmentCase> {
  protected:
    // An override left behind would hide the device locale from later tests in the same process.
    void TearDown() override { DeviceLanguage::setOverride(""); }
    ScopedEnvironment environment_;
};

TEST_P(DeviceLanguageDeviceTest, ReadsThePreferredLocale) {
    const EnvironmentCase& c = GetParam();
    // All four variables are set for every case, even those it does not use, so that the settings
    // of the machine running the tests cannot change the result.
    environment_.set("LANG", c.lang);
    environment_.set("LANGUAGE", c.language);
    environment_.set("LC_ALL", c.lcAll);
    environment_.set("LC_MESSAGES", c.lcMessages);
    EXPECT_EQ(DeviceLanguage::deviceLocale(), c.expectedCode);
    // With no override in force, the code is the device locale unchanged.
    EXPECT_EQ(DeviceLanguage::code(), c.expectedCode);
    EXPECT_EQ(DeviceLanguage::language(), c.expected);
}

// In the second case LC_ALL says "en_US" and still loses, because SDL has an answer from LANG.
// Where SDL has none, an empty LC_ALL is passed over in favour of LC_MESSAGES, and a LANG of "C"
// counts only after LC_ALL.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceLanguageDeviceTest,
    ::testing::Values(
        // SDL reads LANG (and LANGUAGE) and reports language and country.
        EnvironmentCase{"SdlLanguageAndCountry", "ja_JP.UTF-8", nullptr, nullptr, nullptr, "ja_JP",
                        L::Japanese},
        EnvironmentCase{"SdlTraditionalChinese", "zh_TW.UTF-8", nullptr, "en_US", nullptr, "zh_TW",
                        L::ChineseTraditional},
        EnvironmentCase{"SdlScriptKept", "zh-Hant-HK", nullptr, nullptr, nullptr, "zh-Hant-HK",
                        L::ChineseTraditional},
        // SDL knows nothing (no LANG, or the C locale): the environment decides, LC_ALL first.
        EnvironmentCase{"EnvironmentLcAll", nullptr, nullptr, "zh_HK.UTF-8", "ja_JP", "zh_HK.UTF-8",
                        L::ChineseTraditional},
        EnvironmentCase{"EnvironmentLcMessages", nullptr, nullptr, "", "ja_JP.UTF-8", "ja_JP.UTF-8",
                        L::Japanese},
        EnvironmentCase{"EnvironmentCLocale", "C.UTF-8", nullptr, nullptr, nullptr, "C.UTF-8", L::English},
        EnvironmentCase{"EnvironmentCBelowLcAll", "C", nullptr, "ja_JP", nullptr, "ja_JP", L::Japanese},
        EnvironmentCase{"NothingKnown", nullptr, nullptr, nullptr, nullptr, "", L::Other}));

TEST(DeviceLanguageOverrideTest, OverrideWinsUntilCleared) {
    ScopedEnvironment environment;
    environment.set("LANG", "ja_JP.UTF-8");
    // LANGUAGE is cleared because SDL reads it too, and a value from outside could change the
    // expected locale.
    environment.set("LANGUAGE", nullptr);

    DeviceLanguage::setOverride("zh-Hant");
    EXPECT_EQ(DeviceLanguage::code(), "zh-Hant");
    EXPECT_EQ(DeviceLanguage::language(), LanguageType::ChineseTraditional);
    // The override changes the language in use but not what the device reports.
    EXPECT_EQ(DeviceLanguage::deviceLocale(), "ja_JP");

    DeviceLanguage::setOverride("");
    EXPECT_EQ(DeviceLanguage::code(), "ja_JP");
    EXPECT_EQ(DeviceLanguage::language(), LanguageType::Japanese);
}

}  // namespace
}  // namespace engine
