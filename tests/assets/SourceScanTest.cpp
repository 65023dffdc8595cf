// Every asset file name written in the game's sources is one the asset build produces.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AssetTestSupport.h"

namespace {

using asset_test::endsWith;

// Written at run time by the screen capture, so no build step produces it.
const std::set<std::string> kRuntimeFiles = {"screenshot.jpg"};

bool looksLikeAssetName(const std::string& literal) {
    for (const char* suffix : {".png", ".jpg", ".mp3", ".wav", ".plist", ".ttf"}) {
        // A bare extension (a file-type check) names no asset.
        if (endsWith(literal, suffix) && literal.size() > std::char_traits<char>::length(suffix)) return true;
    }
    return false;
}

// String literals of a C++ source (raw strings are rare in asset names and not needed here).
std::vector<std::string> stringLiterals(const std::string& source) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> out;
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
        out.push_back((*it)[1].str());
    }
    return out;
}

// A literal used as a printf pattern ("background_%02d.png") stands for every name it can make.
std::regex patternOf(const std::string& literal) {
    static const std::regex conversion(R"(%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z])");
    std::string escaped = std::regex_replace(literal, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    return std::regex(std::regex_replace(escaped, conversion, ".+"));
}

bool inManifest(const std::string& literal, const std::set<std::string>& manifest) {
    if (manifest.count(literal) || kRuntimeFiles.count(literal)) return true;
    if (literal.find('%') == std::string::npos) return false;
    auto pattern = patternOf(literal);
    for (const auto& entry : manifest) {
        if (std::regex_match(entry, pattern)) return true;
    }
    return false;
}

TEST(SourceScanRules, RecognisesLiteralsAndPatterns) {
    const std::set<std::string> manifest = {"background_01.png", "fonts/MTLmr3m.ttf"};
    EXPECT_EQ(stringLiterals(R"(auto a = "x.png"; f("b\"c.mp3", 'q');)"),
              (std::vector<std::string>{"x.png", R"(b\"c.mp3)"}));
    EXPECT_TRUE(inManifest("background_01.png", manifest));
    EXPECT_TRUE(inManifest("background_%02d.png", manifest));
    EXPECT_TRUE(inManifest("fonts/MTLmr3m.ttf", manifest));
    EXPECT_TRUE(inManifest("screenshot.jpg", manifest));
    EXPECT_FALSE(inManifest("background_13.png", manifest));
    EXPECT_FALSE(inManifest("theme_%02d.png", manifest));
}

TEST(SourceScan, EveryAssetNameInTheSourcesIsInTheManifest) {
    auto srcDir = asset_test::sourceDir() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(srcDir)) << srcDir;
    auto manifest = asset_test::manifestSet();
    ASSERT_FALSE(manifest.empty());
    for (const auto& file : std::filesystem::recursive_directory_iterator(srcDir)) {
        auto extension = file.path().extension();
        if (!file.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        // The engine and the host side never name the game's assets.
        auto relative = std::filesystem::relative(file.path(), srcDir).string();
        if (relative.starts_with("engine/") || relative.starts_with("host/")) continue;
        for (const auto& literal : stringLiterals(asset_test::readFile(file.path()))) {
            if (looksLikeAssetName(literal)) {
                EXPECT_TRUE(inManifest(literal, manifest))
                    << file.path().string() << ": \"" << literal << "\"";
            }
        }
    }
}

}  // namespace

namespace {

// Every localization key written literally in the game's sources is one that the string tables define.
TEST(SourceScan, EveryLiteralLocalizationKeyIsInTheTables) {
    static const std::regex call(R"re((?:LocalizedString|formatLocalized)\(\s*"([^"\\]+)")re");
    auto keys = asset_test::expectedKeys();
    ASSERT_FALSE(keys.empty());
    int seen = 0;
    auto srcDir = asset_test::sourceDir() / "src";
    for (const auto& file : std::filesystem::recursive_directory_iterator(srcDir)) {
        auto extension = file.path().extension();
        if (!file.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::string source = asset_test::readFile(file.path());
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            ++seen;
            EXPECT_EQ(keys.count((*it)[1].str()), 1u)
                << file.path().string() << ": \"" << (*it)[1].str() << "\"";
        }
    }
    EXPECT_GT(seen, 10) << "the scan found almost no keys: is its pattern still right?";
}

}  // namespace
