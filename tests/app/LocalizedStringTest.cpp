/*
 * Pins down how string tables are found, parsed and used: which line rules hold, which folder a
 * locale leads to, when a lookup returns the caller's fallback, and when a translated format is
 * accepted for its arguments. Tests write tables with writeTable and then look keys up; where an
 * earlier lookup may have read another table, resetLocalizedStringTable comes before the next one.
 * The last test sends randomly damaged tables down the same path.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "support/AppTestSupport.h"

namespace {

class Strings : public OwnStringTable {};

TEST_F(Strings, ParsesTheUsualLinesAndTheOddOnesByTheFileRules) {
    writeTable(
        "\"Menu01\" = \"Number order\";\n"
        "\"A\" = \"x=y\";\n"   // pieces after the second are dropped
        "\"B\" = \"\";\n"      // an empty text leaves one piece: ignored
        "\"C\" == \"z\";\n"    // adjacent delimiters add no empty piece
        "\"D\" = \" = w\";\n"  // a piece that trims to nothing still counts
        "\"Dup\" = \"first\";\n\"Dup\" = \"second\";\n"
        "  'Quoted' = 'single quotes'  ;\n"
        "\"Line\" = \"two\\nlines\";\n"  // no escapes are interpreted
        "tail without semicolon");
    EXPECT_STREQ(LocalizedString("Menu01", "Menu01"), "Number order");
    EXPECT_STREQ(LocalizedString("A", "A"), "x");
    EXPECT_STREQ(LocalizedString("C", "C"), "z");
    // An empty text, not the fallback "D"; that is how this entry differs from "B" below.
    EXPECT_STREQ(LocalizedString("D", "D"), "");
    // A repeated key keeps its first text.
    EXPECT_STREQ(LocalizedString("Dup", "Dup"), "first");
    EXPECT_STREQ(LocalizedString("Quoted", "Quoted"), "single quotes");
    EXPECT_STREQ(LocalizedString("Line", "Line"), "two\\nlines");
    const char* fallback = "B";
    // EXPECT_EQ on two const char* compares addresses, so this asks for the very pointer passed
    // in; EXPECT_STREQ would also accept an equal text held elsewhere.
    EXPECT_EQ(LocalizedString("B", fallback), fallback);
    const char* absent = "Absent";
    EXPECT_EQ(LocalizedString("Absent", absent), absent);  // the fallback pointer itself
}

TEST_F(Strings, AMissingTableGivesFallbacksAndIsTriedAgainOnEveryCall) {
    EXPECT_STREQ(LocalizedString("Menu01", "Menu01"), "Menu01");
    // No reset in between: the failed first lookup must not be remembered, or the table written
    // now would stay unseen.
    writeTable("\"Menu01\" = \"Later\";");
    EXPECT_STREQ(LocalizedString("Menu01", "Menu01"), "Later");
}

TEST_F(Strings, BrokenTablesNeverCrashAndGiveFallbacks) {
    // The second text is given its length, 3 + 7 = 10 bytes, because it holds a zero byte at which
    // the string would otherwise end.
    for (const std::string& text :
         {std::string(""), std::string("\xff\xfe\x00garbage", 10), std::string(";;;;===;"),
          std::string("\"unterminated = \"text"), std::string(100000, '=')}) {
        resetLocalizedStringTable();
        writeTable(text);
        EXPECT_STREQ(LocalizedString("Menu01", "Menu01"), "Menu01");
    }
}

// A table that is not strictly UTF-8 is not used at all: a label would otherwise get bytes it cannot draw.
TEST_F(Strings, ATableWithMalformedUtf8GivesFallbacks) {
    for (const char* bad : {"\xED\xA0\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
        resetLocalizedStringTable();
        writeTable(std::string("\"Menu01\" = \"x") + bad + "\";");
        EXPECT_STREQ(LocalizedString("Menu01", "Menu01"), "Menu01") << bad;
    }
    // The counterpart: a well-formed four-byte character passes, so the check does not simply
    // refuse whatever is not ASCII.
    resetLocalizedStringTable();
    writeTable("\"Menu01\" = \"\xF0\x9F\x98\x80\";");
    EXPECT_STREQ(LocalizedString("Menu01", "Menu01"), "\xF0\x9F\x98\x80");
}

TEST_F(Strings, TheDeviceLanguageChoosesTheFolder) {
    writeTable("\"Hello\" = \"Hello\";");
    writeTable("\"Hello\" = \"こんにちは\";", "ja.lproj");
    writeTable("\"Hello\" = \"你好\";", "zh-Hans.lproj");
    writeTable("\"Hello\" = \"您好\";", "zh-Hant.lproj");
    struct Case {
        const char* locale;
        const char* folder;
        const char* text;
    };
    for (const Case& c : {Case{"ja_JP.UTF-8", "ja.lproj", "こんにちは"},
                          Case{"zh_TW", "zh-Hant.lproj", "您好"}, Case{"zh-Hant-HK", "zh-Hant.lproj", "您好"},
                          Case{"zh_CN", "zh-Hans.lproj", "你好"}, Case{"fr_FR", "en.lproj", "Hello"}}) {
        engine::DeviceLanguage::setOverride(c.locale);
        engine::FileUtils::instance().setSearchPaths({});
        resetLocalizedStringTable();
        // For fr_FR the text equals the fallback, so it is this folder check that shows English
        // being chosen for a language without its own table.
        EXPECT_EQ(localizedFolderForDevice(), c.folder) << c.locale;
        EXPECT_STREQ(LocalizedString("Hello", "Hello"), c.text) << c.locale;
    }
}

TEST(SplitAndTrim, FollowTheTableParsersRules) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // Empty pieces are dropped, but a blank one is kept and trimmed to nothing: "a,,b" gives two
    // pieces, "a, ,b" gives three with "" in the middle.
    for (const Case& c :
         {Case{"a,b", {"a", "b"}}, Case{"a,,b", {"a", "b"}}, Case{",a", {"a"}}, Case{"a,", {"a"}},
          Case{"", {}}, Case{" \"x\" , 'y' ", {"x", "y"}}, Case{"a, ,b", {"a", "", "b"}}}) {
        EXPECT_EQ(split(c.text, ','), c.pieces) << c.text;
    }
    EXPECT_EQ(trim(" \t\"x y\"\r\n", kLocalizedTrimCharacters), "x y");
    EXPECT_EQ(trim("\"\"  ''", kLocalizedTrimCharacters), "");
}

TEST(FormatConversions, OnlyExactMatchesAreUsed) {
    struct Case {
        const char* format;
        const char* expected;
        bool matches;
    };
    // The expected string has one letter per conversion, in order: i for %d, l for %ld, f for %f,
    // s for %s. "%d%%" needs just "i", as %% takes no argument. A width or precision of 64 passes
    // and 65 fails; leading zeros do not count, so the last case has width 5.
    for (const Case& c :
         {Case{"%d minutes ago", "i", true}, Case{"%d%% done", "i", true}, Case{"%5.1f s", "f", true},
          Case{"%s and %d", "si", true}, Case{"no conversion", "", true}, Case{"%s minutes ago", "i", false},
          Case{"%d %d", "i", false}, Case{"%n", "", false}, Case{"%*d", "i", false}, Case{"%1$d", "i", false},
          Case{"trailing %", "", false}, Case{"%ld", "l", true}, Case{"%ld", "i", false},
          Case{"%x", "i", false},
          // Widths and precisions are bounded: glibc allocates for them before printing anything.
          Case{"%64.64f", "f", true}, Case{"%65d", "i", false}, Case{"%.65f", "f", false},
          Case{"%.0000622460724e", "f", false}, Case{"%2147483648d", "i", false},
          Case{"%000000000000000000000000005d", "i", true}}) {
        EXPECT_EQ(localized::formatConversionsMatch(c.format, c.expected), c.matches) << c.format;
    }
}

class Formats : public OwnStringTable {};

TEST_F(Formats, AMismatchedTranslationShowsTheKeyInsteadOfFormattingWrongTypes) {
    writeTable("\"good.format\" = \"%d minutes ago\";\n\"bad.format\" = \"%s minutes ago\";");
    EXPECT_EQ(formatLocalized("good.format", 5), "5 minutes ago");
    // Formatting would hand the int 5 to %s, which expects a pointer to text; the key comes back
    // instead, as it does for a missing entry.
    EXPECT_EQ(formatLocalized("bad.format", 5), "bad.format");
    EXPECT_EQ(formatLocalized("missing.format", 5), "missing.format");
}

}  // namespace

namespace {

class LanguageSwitch : public OwnStringTable {};

TEST_F(LanguageSwitch, AResetLetsTheNextLanguageWinWithoutClearingSearchPaths) {
    writeTable("\"Hello\" = \"Hello\";");
    writeTable("\"Hello\" = \"こんにちは\";", "ja.lproj");
    engine::DeviceLanguage::setOverride("en");
    EXPECT_STREQ(LocalizedString("Hello", "Hello"), "Hello");
    // Makes the lookup after the override read a table again; otherwise the English one from the
    // first lookup could still answer.
    resetLocalizedStringTable();
    engine::DeviceLanguage::setOverride("ja");
    EXPECT_STREQ(LocalizedString("Hello", "Hello"), "こんにちは");
}

}  // namespace

namespace {

class TableFuzz : public OwnStringTable {};

// Random mutations of a good table never crash the loader, and a lookup always answers a key or a text.
TEST_F(TableFuzz, MutatedTablesNeverCrashTheLoader) {
    const std::string good =
        "\"Menu01\" = \"Number order\";\n\"date.minutesago.format\" = \"%d minutes ago\";\n";
    // With a fixed seed mt19937 gives the same numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261222);
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Runs from 0 to the size inclusive: an insertion may go at the very end, while
            // erasing and overwriting skip that position.
            size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
                case 0:
                    text.insert(at, 1, static_cast<char>(random() % 256));
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    // The literal has seven characters, so % 7 never picks its closing zero.
                    if (at < text.size()) text[at] = "\";='\\n%"[random() % 7];
                    break;
            }
        }
        resetLocalizedStringTable();
        writeTable(text);
        const char* menu = LocalizedString("Menu01", "Menu01");
        ASSERT_NE(menu, nullptr);
        std::string formatted = formatLocalized("date.minutesago.format", 5);
        // A mutation can destroy the %d or the entry itself; the text then no longer fits the int
        // argument and the key is returned, so the result still has letters.
        EXPECT_FALSE(formatted.empty());
    }
}

}  // namespace
