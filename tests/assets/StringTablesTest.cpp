// The four string tables: they parse by the loader's rules, hold every key the game uses, agree
// with each other, and every format text carries exactly the conversions the code passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AssetTestSupport.h"

namespace {

using asset_test::assetDir;
using asset_test::expectedKeys;
using asset_test::languageFolders;
using asset_test::parseStringTable;
using asset_test::readFile;
using asset_test::sourceDir;

// printf conversions of a text in order, e.g. "%d / %.1f%%" gives {"%d", "%.1f", "%%"}.
// A '%' that does not start a valid conversion gives "%?" so that it never matches.
std::vector<std::string> conversions(const std::string& text) {
    // '0' belongs here although it is a digit, so in "%02d" it is taken as a flag and only the 2
    // as the width.
    static const std::string kFlags = "-+ #0";
    // "%n" is not accepted and comes out as "%?". The percent sign is, which makes "%%" one
    // conversion of its own.
    static const std::string kConversions = "diouxXfFeEgGaAcsp%";
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // From here j walks the parts in printf's fixed order: flags, width, precision, length,
        // conversion letter. Each part may be missing, and each step checks the end of the text
        // first, because a text may stop in the middle of a conversion. A '*' width matches none
        // of them and gives "%?".
        std::size_t j = i + 1;
        while (j < text.size() && kFlags.find(text[j]) != std::string::npos) ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j < text.size() && text[j] == '.') {
            ++j;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        }
        while (j < text.size() && std::string("hlLqjzt").find(text[j]) != std::string::npos) ++j;
        if (j < text.size() && kConversions.find(text[j]) != std::string::npos) {
            // Both ends are included: in "%.1f" i is 0 and j is 3, so four characters are taken.
            out.push_back(text.substr(i, j - i + 1));
        } else {
            out.push_back("%?");
        }
        // The loop's own ++i then steps past the character at j. Without this the second sign of
        // "%%" would start another conversion.
        i = j;
    }
    return out;
}

std::map<std::string, std::string> loadTable(const std::string& folder) {
    return parseStringTable(readFile(assetDir() / folder / "Localizable.strings"));
}

// The cases fix the less obvious rules: a second '=' cuts the value, so "x=y" is read as "x"; a
// key with an empty value is dropped; the first of two equal keys wins; and a backslash followed
// by n stays two characters.
TEST(StringTableRules, ParserFollowsTheLoader) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"\"A\" = \"x\";\n\"B\" = \"y\";\n", {{"A", "x"}, {"B", "y"}}},
        {"\"A\" = \"x=y\";", {{"A", "x"}}},
        {"\"B\" = \"\";", {}},
        {"\"A\" = \"one\";\"A\" = \"two\";", {{"A", "one"}}},
        {"\"A\" = \"keeps \\n as two characters\";", {{"A", "keeps \\n as two characters"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseStringTable(c.text), c.expected) << c.text;
}

TEST(StringTableRules, ConversionScanner) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", {}},
        {"%d / %d pt", {"%d", "%d"}},
        {"%.3f/%.1f <%s%.1f%s>", {"%.3f", "%.1f", "%s", "%.1f", "%s"}},
        {"100%% sure", {"%%"}},
        {"%02d:%-5s", {"%02d", "%-5s"}},
        {"50% off", {"% o"}},  // a stray percent sign reads as a conversion, as printf would
        {"50%!", {"%?"}},
        {"ends with %", {"%?"}},
    };
    for (const auto& c : cases) EXPECT_EQ(conversions(c.text), c.expected) << c.text;
}

// The parameter is a language folder's name, used both as part of the path and to say in a failure
// which table is wrong.
class StringTables : public ::testing::TestWithParam<std::string> {};

// The first loop finds known keys that the table lacks, the second finds table keys that nobody
// knows, so passing both means the two key sets are equal.
TEST_P(StringTables, HoldsExactlyTheKnownKeysWithText) {
    auto table = loadTable(GetParam());
    auto keys = expectedKeys();
    // With no keys the first loop would have nothing to check and could not fail.
    ASSERT_FALSE(keys.empty()) << "assets/strings/keys.txt is missing or empty";
    for (const auto& [key, convs] : keys) {
        auto it = table.find(key);
        // This must stop the test, since the next line dereferences the iterator. A record with an
        // empty text also ends up here, because the parser drops it.
        ASSERT_NE(it, table.end()) << GetParam() << " lacks " << key;
        EXPECT_FALSE(it->second.empty()) << GetParam() << " " << key;
    }
    for (const auto& entry : table)
        EXPECT_TRUE(keys.count(entry.first)) << GetParam() << " has unknown " << entry.first;
}

// Number, order and spelling must all match, so "%d" in place of "%02d" fails as well. A printf
// call reads its arguments by what the text says, so a translation that swaps "%s" and "%d" would
// misread them.
TEST_P(StringTables, FormatTextsCarryTheConversionsTheCodePasses) {
    auto table = loadTable(GetParam());
    for (const auto& [key, convs] : expectedKeys()) {
        auto it = table.find(key);
        if (it == table.end()) continue;  // reported by the key test
        EXPECT_EQ(conversions(it->second), convs) << GetParam() << " " << key << " = " << it->second;
    }
}

TEST_P(StringTables, EveryRecordDefinesOneKeyOnItsOwnLine) {
    // A stray ';' or '=' inside a text would silently cut it; each line must be one clean record.
    std::istringstream lines(readFile(assetDir() / GetParam() / "Localizable.strings"));
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        // Blank lines are allowed but still counted, so that the reported number is the line's
        // real place in the table.
        if (line.empty()) continue;
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 1) << GetParam() << ":" << lineNumber;
        EXPECT_EQ(std::count(line.begin(), line.end(), '='), 1) << GetParam() << ":" << lineNumber;
        // Two quotes surround the key and two the text, which also rules out a quote inside either
        // of them.
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 4) << GetParam() << ":" << lineNumber;
    }
    EXPECT_GT(lineNumber, 0) << GetParam() << " is empty";
}

TEST_P(StringTables, SplashTitleNamesAnImageInTheManifest) {
    auto table = loadTable(GetParam());
    // The lookup below uses operator[], which would quietly insert an empty text for a missing
    // key.
    ASSERT_TRUE(table.count("SplashTitle"));
    EXPECT_TRUE(asset_test::manifestSet().count(table["SplashTitle"])) << table["SplashTitle"];
}

INSTANTIATE_TEST_SUITE_P(Languages, StringTables, ::testing::ValuesIn(languageFolders()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores. A folder
                             // called "zh-Hant.lproj" would become "zhHant": the part from the dot
                             // on is cut here and the hyphen is erased next.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
