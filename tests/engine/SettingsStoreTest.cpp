/*
 * Tests SettingsStore against real files in a temporary directory: typed round trips, damaged or
 * unreadable files, failed writes, deferred writes, and killed or competing writers. Most tests
 * set values through one store and then build a second one on the same path, because the first
 * would answer from memory and prove nothing about the file. Copies of damaged files and leftover
 * temporary files are found by name in the test's own directory. Parameterized suites reuse the
 * same fixture for their tables of cases.
 */
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/BackgroundWrites.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Gives each test a fresh directory, so the counts from filesNamedWith cover only what that test
// produced.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the buffer must be writable and holds
        // the real directory name afterwards.
        std::string pattern = (fs::temp_directory_path() / "kavo-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "settings.json").string();
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown. Some tests have already deleted the directory themselves.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes can be read back
        // as soon as the helper returns. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Every file in the directory whose name holds `part`.
    std::vector<fs::path> filesNamedWith(const std::string& part) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().find(part) != std::string::npos)
                found.push_back(entry.path());
        return found;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReopenBitForBit) {
    // The length is passed explicitly because the literal holds a NUL: without it the string would
    // stop after three bytes and lose the NUL and the z.
    const std::string notUtf8("a\xff\xfe\0z", 5);
    {
        // This store goes out of scope before the file is opened again, so the checks below see
        // only what was saved.
        SettingsStore store(path_);
        EXPECT_TRUE(store.setBool("on", true));
        EXPECT_TRUE(store.setBool("off", false));
        EXPECT_TRUE(store.setInteger("min", INT_MIN));
        EXPECT_TRUE(store.setInteger("max", INT_MAX));
        EXPECT_TRUE(store.setFloat("tenth_f", 0.1f));
        EXPECT_TRUE(store.setFloat("tiny_f", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store.setFloat("nan_f", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(store.setDouble("tenth_d", 0.1));
        EXPECT_TRUE(store.setDouble("huge_d", 1.7976931348623157e308));
        EXPECT_TRUE(store.setDouble("neg_inf_d", -std::numeric_limits<double>::infinity()));
        EXPECT_TRUE(store.setString("text", "星 \"quoted\" \\ \n"));
        EXPECT_TRUE(store.setString("empty", ""));
        EXPECT_TRUE(store.setString("bytes", notUtf8));
        EXPECT_TRUE(store.setInteger("key with \"quotes\" and 日本", 5));
        EXPECT_TRUE(store.setInteger("max", INT_MAX - 1));  // overwrite keeps only the last value
    }
    SettingsStore reopened(path_);
    EXPECT_TRUE(reopened.getBool("on"));
    EXPECT_TRUE(reopened.contains("off"));
    EXPECT_FALSE(reopened.getBool("off"));
    EXPECT_EQ(reopened.getInteger("min"), INT_MIN);
    EXPECT_EQ(reopened.getInteger("max"), INT_MAX - 1);
    // A float stays a float: read as double it is the float's value, not 0.1.
    EXPECT_EQ(reopened.getFloat("tenth_f"), 0.1f);
    EXPECT_EQ(reopened.getDouble("tenth_f"), static_cast<double>(0.1f));
    // The smallest denormal has the bit pattern 1. Comparing patterns shows a flush to zero even
    // where the processor treats denormals as zero in comparisons.
    EXPECT_EQ(std::bit_cast<uint32_t>(reopened.getFloat("tiny_f")),
              std::bit_cast<uint32_t>(std::numeric_limits<float>::denorm_min()));
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(reopened.getFloat("nan_f")));
    EXPECT_EQ(reopened.getDouble("tenth_d"), 0.1);
    EXPECT_EQ(reopened.getDouble("huge_d"), 1.7976931348623157e308);
    EXPECT_EQ(reopened.getDouble("neg_inf_d"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(reopened.getString("text"), "星 \"quoted\" \\ \n");
    // getString returns an empty string for a missing key too, so only contains shows that the
    // empty value was stored.
    EXPECT_TRUE(reopened.contains("empty"));
    EXPECT_EQ(reopened.getString("bytes"), notUtf8);
    EXPECT_EQ(reopened.getInteger("key with \"quotes\" and 日本"), 5);
}

TEST_F(SettingsStoreTest, AnyBytesSurviveAsAString) {
    const std::vector<std::string> texts{
        "\xc0\x80",          // overlong NUL
        "\xed\xa0\x80",      // surrogate half
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\xe6\x97",          // cut short
        "\x80",              // lone continuation byte
        "\xf0\x9f\x98\x80",  // valid four-byte sequence
        "\xef\xbf\xbf",      // valid, highest three-byte sequence
    };
    {
        SettingsStore store(path_);
        // The keys run from t0 to t6, one for each text, and the loop after the reopen builds the
        // same names again.
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(store.setString(std::string("t").append(std::to_string(i)), texts[i]));
    }
    SettingsStore reopened(path_);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reopened.getString(std::string("t").append(std::to_string(i))), texts[i]) << i;
}

TEST_F(SettingsStoreTest, TheFileIsPlainJsonAndNoTemporaryFileIsLeft) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.setInteger("UDKEY_ALL_STARS", 12));
    ASSERT_TRUE(store.setFloat("UDKEY_GAME01_SCORE", 1.5f));
    ASSERT_TRUE(store.setString("UDKEY_THIS_VERSION", "版 1.0"));
    // Parsing with the JSON library directly, not through the store, pins the layout on disk: each
    // key maps to an object with a type and a value.
    nlohmann::json document = nlohmann::json::parse(readBytes(path_));
    EXPECT_EQ(document["UDKEY_ALL_STARS"]["value"], 12);
    EXPECT_EQ(document["UDKEY_GAME01_SCORE"]["type"], "float");
    EXPECT_EQ(document["UDKEY_THIS_VERSION"]["value"], "版 1.0");
    EXPECT_TRUE(filesNamedWith(".tmp").empty());
}

TEST_F(SettingsStoreTest, MissingKeysReadAsZeroAndReadingWritesNothing) {
    SettingsStore store(path_);
    EXPECT_FALSE(store.contains("UDKEY_SCENE_TAG"));
    EXPECT_FALSE(store.getBool("UDKEY_APP_LAUNCHED"));
    EXPECT_EQ(store.getInteger("UDKEY_SCENE_TAG"), 0);
    EXPECT_EQ(store.getFloat("UDKEY_GAME01_SCORE"), 0.0f);
    EXPECT_EQ(store.getDouble("UDKEY_GAME01_SCORE"), 0.0);
    EXPECT_EQ(store.getString("UDKEY_THIS_VERSION"), "");
    // Neither opening a store on a missing file nor reading absent keys may create the file.
    EXPECT_FALSE(fs::exists(path_));
}

// One row of the conversion table: write stores a single value under the key k, and the other
// fields are what the five getters must then return for it.
struct CrossTypeCase {
    const char* name;
    std::function<void(SettingsStore&)> write;
    bool asBool;
    int asInteger;
    float asFloat;
    double asDouble;
    std::string asString;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it the struct would show up as raw bytes.
void PrintTo(const CrossTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsStoreCrossTypeTest : public SettingsStoreTest,
                                   public ::testing::WithParamInterface<CrossTypeCase> {};

TEST_P(SettingsStoreCrossTypeTest, ReadsConvertTheStoredType) {
    const CrossTypeCase& c = GetParam();
    {
        SettingsStore store(path_);
        c.write(store);
    }
    // Read after a reopen, so the stored type must have survived the file to convert correctly.
    SettingsStore store(path_);
    EXPECT_EQ(store.getBool("k"), c.asBool);
    EXPECT_EQ(store.getInteger("k"), c.asInteger);
    EXPECT_EQ(store.getFloat("k"), c.asFloat);
    EXPECT_EQ(store.getDouble("k"), c.asDouble);
    EXPECT_EQ(store.getString("k"), c.asString);
}

// This helper and the four below return a closure that holds its own copy of the value, so a table
// row can run long after the call that built it. They all write to the key k, which the test
// reads.
auto setBool(bool v) {
    return [v](SettingsStore& s) { s.setBool("k", v); };
}
auto setInteger(int v) {
    return [v](SettingsStore& s) { s.setInteger("k", v); };
}
auto setFloat(float v) {
    return [v](SettingsStore& s) { s.setFloat("k", v); };
}
auto setDouble(double v) {
    return [v](SettingsStore& s) { s.setDouble("k", v); };
}
auto setString(std::string v) {
    return [v](SettingsStore& s) { s.setString("k", v); };
}

// Doubles outside the int range clamp: 1e10 reads as INT_MAX. A string counts as a number only if
// its whole text is one, so "3.5" gives 3 as an integer while "5x" and " 5" give 0. The string
// "true" is true as a bool but 0 as a number. Text uses the shortest form for the stored type:
// 0.1f prints as "0.1" although its value as a double is slightly more than 0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreCrossTypeTest,
    ::testing::Values(
        CrossTypeCase{"BoolTrue", setBool(true), true, 1, 1.0f, 1.0, "true"},
        CrossTypeCase{"BoolFalse", setBool(false), false, 0, 0.0f, 0.0, "false"},
        CrossTypeCase{"IntSeven", setInteger(7), true, 7, 7.0f, 7.0, "7"},
        CrossTypeCase{"IntNegative", setInteger(-3), true, -3, -3.0f, -3.0, "-3"},
        CrossTypeCase{"IntZero", setInteger(0), false, 0, 0.0f, 0.0, "0"},
        CrossTypeCase{"FloatTruncatesTowardZero", setFloat(-2.75f), true, -2, -2.75f, -2.75, "-2.75"},
        CrossTypeCase{"FloatShortestText", setFloat(0.1f), true, 0, 0.1f, static_cast<double>(0.1f), "0.1"},
        CrossTypeCase{"DoubleAboveIntRangeClamps", setDouble(1e10), true, INT_MAX, 1e10f, 1e10, "1e+10"},
        CrossTypeCase{"DoubleBelowIntRangeClamps", setDouble(-1e10), true, INT_MIN, -1e10f, -1e10, "-1e+10"},
        CrossTypeCase{"DoubleToFloatRounds", setDouble(0.1), true, 0, 0.1f, 0.1, "0.1"},
        CrossTypeCase{"StringInteger", setString("42"), true, 42, 42.0f, 42.0, "42"},
        CrossTypeCase{"StringDecimal", setString("3.5"), true, 3, 3.5f, 3.5, "3.5"},
        CrossTypeCase{"StringZero", setString("0"), false, 0, 0.0f, 0.0, "0"},
        CrossTypeCase{"StringTrue", setString("true"), true, 0, 0.0f, 0.0, "true"},
        CrossTypeCase{"StringWord", setString("abc"), false, 0, 0.0f, 0.0, "abc"},
        CrossTypeCase{"StringNumberWithBlank", setString(" 5"), false, 0, 0.0f, 0.0, " 5"},
        CrossTypeCase{"StringNumberWithTail", setString("5x"), false, 0, 0.0f, 0.0, "5x"},
        CrossTypeCase{"StringEmpty", setString(""), false, 0, 0.0f, 0.0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN compares unequal to zero, so a plain nonzero test would read it as true, and converting it
// to int is undefined in C++. Both getters therefore need a case of their own, while getFloat
// passes the NaN through.
TEST_F(SettingsStoreTest, NanReadsAsFalseAndZero) {
    SettingsStore store(path_);
    store.setDouble("k", std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(store.getBool("k"));
    EXPECT_EQ(store.getInteger("k"), 0);
    EXPECT_TRUE(std::isnan(store.getFloat("k")));
}

// Shared by two suites: for whole-file damage bytes is the complete file, for entry damage it is a
// single key and value spliced between two good entries.
struct DamagedCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsStoreDamagedFileTest : public SettingsStoreTest,
                                     public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SettingsStoreDamagedFileTest, StartsEmptyAndKeepsTheFileAside) {
    const std::string bytes = GetParam().bytes;
    writeBytes(path_, bytes);

    SettingsStore store(path_);
    EXPECT_FALSE(store.contains("k"));
    EXPECT_EQ(store.getInteger("k"), 0);
    // The damaged file is moved, not copied: nothing is left at the original path, and exactly one
    // renamed file holds the same bytes.
    EXPECT_FALSE(fs::exists(path_));
    std::vector<fs::path> aside = filesNamedWith("settings.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), bytes);

    // The store works normally afterwards and leaves the damaged copy alone.
    EXPECT_TRUE(store.setInteger("k", 9));
    EXPECT_EQ(SettingsStore(path_).getInteger("k"), 9);
    EXPECT_EQ(readBytes(aside[0]), bytes);
}

// A valid file that contains k, so a store that accepted part of a truncated version would be
// caught by the check that k is absent.
const std::string kGoodFile =
    R"({"k": {"type": "int", "value": 4}, "s": {"type": "string", "value": "abc"}})";

// TruncatedByOneByte loses only the closing brace, so both entries are still complete, yet the
// file as a whole must count as damaged. In NotUtf8 the byte c3 opens a two-byte sequence that 28
// cannot continue. NotAnObject is valid JSON but has no keys to read.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreDamagedFileTest,
    ::testing::Values(DamagedCase{"Truncated", kGoodFile.substr(0, kGoodFile.size() / 2)},
                      DamagedCase{"TruncatedByOneByte", kGoodFile.substr(0, kGoodFile.size() - 1)},
                      DamagedCase{"Empty", ""}, DamagedCase{"Garbage", "\x01\x02garbage\x7f"},
                      DamagedCase{"NotUtf8", "{\"k\": {\"type\": \"string\", \"value\": \"\xc3\x28\"}}"},
                      DamagedCase{"ZeroBytes", std::string(64, '\0')},
                      DamagedCase{"NotAnObject", "[1, 2, 3]"}),
    [](const auto& info) { return std::string(info.param.name); });

// One entry that cannot be read costs that entry only: the rest of the progress stays, in the same file, and
// the whole file is copied aside for inspection.
class SettingsStoreDamagedEntryTest : public SettingsStoreTest,
                                      public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SettingsStoreDamagedEntryTest, DropsTheEntryAloneAndKeepsACopyOfTheFile) {
    // The bad entry sits between two good ones, so the test shows that reading goes on past it as
    // well as that earlier entries are kept.
    const std::string bytes = R"({"count": {"type": "int", "value": 3}, )" + GetParam().bytes +
                              R"(, "s": {"type": "string", "value": "abc"}})";
    writeBytes(path_, bytes);

    SettingsStore store(path_);
    EXPECT_FALSE(store.contains("k"));
    EXPECT_EQ(store.getInteger("count"), 3);
    EXPECT_EQ(store.getString("s"), "abc");
    // Unlike whole-file damage, this leaves the original where it is and unchanged. Opening the
    // store only adds a copy beside it.
    EXPECT_EQ(readBytes(path_), bytes);
    std::vector<fs::path> aside = filesNamedWith("settings.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), bytes);

    // This write replaces the file with one that lacks the bad entry. The reopen then finds
    // nothing wrong, which is why the number of copies stays at one.
    EXPECT_TRUE(store.setInteger("count", 4));
    SettingsStore reopened(path_);
    EXPECT_EQ(reopened.getInteger("count"), 4);
    EXPECT_EQ(reopened.getString("s"), "abc");
    EXPECT_EQ(filesNamedWith("settings.json.damaged-").size(), 1u);
}

// 4294967296 is 2 to the power of 32 and would wrap to 0 in a 32-bit int, and 7.5 would lose its
// fraction. Both entries are dropped instead of being stored as a different number.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreDamagedEntryTest,
    ::testing::Values(DamagedCase{"UntypedValue", R"("k": 4)"},
                      DamagedCase{"UnknownType", R"("k": {"type": "long", "value": 4})"},
                      DamagedCase{"TypeMismatch", R"("k": {"type": "int", "value": "4"})"},
                      DamagedCase{"IntOutOfRange", R"("k": {"type": "int", "value": 4294967296})"},
                      DamagedCase{"IntWithAFraction", R"("k": {"type": "int", "value": 7.5})"},
                      DamagedCase{"BadHex", R"("k": {"type": "string", "hex": "zz"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// JSON has one number type, and another writer may spell an integer as 7.0 or -2e3. These have no
// fraction and fit an int, so they are accepted as 7 and -2000 and no copy is set aside, unlike
// the 7.5 in the table above.
TEST_F(SettingsStoreTest, AnIntWrittenAsAWholeNumberFloatReadsAsThatInt) {
    writeBytes(path_, R"({"k": {"type": "int", "value": 7.0}, "n": {"type": "int", "value": -2e3}})");
    SettingsStore store(path_);
    EXPECT_EQ(store.getInteger("k"), 7);
    EXPECT_EQ(store.getInteger("n"), -2000);
    EXPECT_TRUE(filesNamedWith("settings.json.damaged-").empty());
}

// Both stores open within moments of each other, so a name built only from the time in seconds
// would be the same twice and the second file could replace the first.
TEST_F(SettingsStoreTest, DamagedFilesInTheSameSecondAreAllKept) {
    writeBytes(path_, "first damage");
    SettingsStore first(path_);
    writeBytes(path_, "second damage");
    SettingsStore second(path_);

    std::vector<fs::path> aside = filesNamedWith("settings.json.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    // Directory iteration has no defined order, so the contents are sorted before they are
    // compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

// A file that exists but cannot be read may be whole (another user's, a permission gone wrong): the store runs
// on defaults, says so, and never moves or overwrites it.
struct UnreadableCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*make)(const std::string& path);
    bool needsNonRoot;  // root reads files whatever their mode
};

class SettingsStoreUnreadableTest : public SettingsStoreTest,
                                    public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(SettingsStoreUnreadableTest, RunsOnDefaultsAndLeavesTheFileAlone) {
    // Permission bits do not stop root from reading, so the case could not create the condition it
    // tests.
    if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    GetParam().make(path_);
    std::error_code ec;
    // Taken after make has put the file in place and before the store opens it, so any later
    // rewrite would show as a changed time.
    const auto before = fs::last_write_time(path_, ec);

    ::testing::internal::CaptureStderr();
    // Only the constructor runs while stderr is captured, so the message naming the path must come
    // from opening the file, not from a later set.
    SettingsStore store(path_);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path_), std::string::npos) << said;
    EXPECT_EQ(store.getInteger("count"), 0);
    // The result says whether the value reached the file, not whether it was accepted: set returns
    // false here, yet the next read gives 1.
    EXPECT_FALSE(store.setInteger("count", 1));
    EXPECT_EQ(store.getInteger("count"), 1);  // held in memory for this run
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(fs::last_write_time(path_, ec), before);
    EXPECT_TRUE(filesNamedWith("settings.json.damaged-").empty());
    fs::permissions(path_, fs::perms::owner_all, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreUnreadableTest,
    ::testing::Values(UnreadableCase{"ADirectoryInItsPlace",
                                     [](const std::string& path) {
                                         // A directory exists at the path but cannot be read as a
                                         // file. The entry inside keeps it non-empty, so a plain
                                         // remove would fail on it.
                                         fs::create_directory(path);
                                         std::ofstream(path + "/inside") << "keep me";
                                     },
                                     false},
                      UnreadableCase{"NoReadPermission",
                                     [](const std::string& path) {
                                         // The content is valid and holds 3, so a count of 0 in
                                         // the test shows that only the file mode kept the store
                                         // from reading it.
                                         std::ofstream(path) << R"({"count": {"type": "int", "value": 3}})";
                                         fs::permissions(path, fs::perms::none);
                                     },
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, SetInAVanishedDirectoryFailsButKeepsTheValue) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.setInteger("k", 1));
    // With the directory gone no new file can be created, so every later set must fail to save
    // while the store keeps answering from memory.
    fs::remove_all(dir_);

    EXPECT_FALSE(store.setInteger("k", 2));
    EXPECT_FALSE(store.setString("s", "still here"));
    EXPECT_EQ(store.getInteger("k"), 2);
    EXPECT_EQ(store.getString("s"), "still here");
}

// Every write replaces the file by renaming a new one over it: a new inode means a write happened.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    // A result of 0 means that stat failed, not that the file has inode 0.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SettingsStoreTest, SettingTheValueTheFileHoldsWritesNothing) {
    SettingsStore first(path_);
    ASSERT_TRUE(first.setInteger("k", 1));
    ASSERT_TRUE(first.setString("s", "text"));
    ino_t written = inodeOf(path_);

    SettingsStore store(path_);  // a later start, reading the file back
    EXPECT_TRUE(store.setInteger("k", 1));
    EXPECT_TRUE(store.setString("s", "text"));
    EXPECT_EQ(inodeOf(path_), written);

    // The changes run in order on one store, each starting from the state the last one left. The
    // second sets k from the integer 2 to the float 2, which is the same number but still has to
    // be written because the type is stored too.
    struct Change {
        const char* what;
        std::function<bool(SettingsStore&)> set;
    };
    const Change changes[] = {{"another value", [](SettingsStore& s) { return s.setInteger("k", 2); }},
                              {"another type", [](SettingsStore& s) { return s.setFloat("k", 2.f); }},
                              {"a new key", [](SettingsStore& s) { return s.setBool("b", false); }},
                              {"a key read back", [](SettingsStore& s) { return s.setInteger("n", 3); }}};
    for (const Change& change : changes) {
        // Read again before each change, because an inode number freed by an earlier replacement
        // may be used again. Within one write the new file exists beside the old one until the
        // rename, so the two numbers must differ.
        ino_t before = inodeOf(path_);
        EXPECT_TRUE(change.set(store)) << change.what;
        EXPECT_NE(inodeOf(path_), before) << change.what << " was not written";
    }
    SettingsStore reread(path_);
    // k is a float in the file by now, so this 2 comes from the conversion on reading.
    EXPECT_EQ(reread.getInteger("k"), 2);
    EXPECT_EQ(reread.getInteger("n"), 3);
    EXPECT_TRUE(reread.contains("b"));
}

// The check for an unchanged value has to compare with what the file holds, not with memory. After
// the first failed set memory already holds 2, and a comparison with memory would report success
// without writing anything.
TEST_F(SettingsStoreTest, AValueWhoseWriteFailedIsWrittenWhenSetAgain) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.setInteger("k", 1));
    fs::remove_all(dir_);
    EXPECT_FALSE(store.setInteger("k", 2));
    EXPECT_FALSE(store.setInteger("k", 2));  // the same value: the file still does not hold it
    fs::create_directories(dir_);

    EXPECT_TRUE(store.setInteger("k", 2));
    EXPECT_EQ(SettingsStore(path_).getInteger("k"), 2);
}

TEST_F(SettingsStoreTest, ValuesSetLaterReadBackAtOnceButReachTheFileOnlyWithTheirWrite) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.setInteger("count", 4));
    // Puts both values in memory at once but leaves the file alone. The store must keep them apart
    // from saved values until takePendingWrite hands out their write.
    store.setIntegersLater({{"count", 5}, {"stars", 9}});
    EXPECT_EQ(store.getInteger("count"), 5);
    EXPECT_EQ(store.getInteger("stars"), 9);
    EXPECT_TRUE(store.contains("stars"));

    // A write in between stores everything else, and not the values that wait for their own write.
    ASSERT_TRUE(store.setString("other", "x"));
    {
        // A separate store reads the file itself. It finds the old count of 4 and no stars,
        // although the first store already answers 5 and 9.
        SettingsStore onDisk(path_);
        EXPECT_EQ(onDisk.getInteger("count"), 4);
        EXPECT_FALSE(onDisk.contains("stars"));
        EXPECT_EQ(onDisk.getString("other"), "x");
    }

    // Returns the write as a function for the caller to run, here or on another thread. Taking it
    // does not touch the file, as the next check shows.
    std::function<void()> write = store.takePendingWrite();
    ASSERT_TRUE(write);
    EXPECT_EQ(SettingsStore(path_).getInteger("count"), 4) << "written before its write ran";
    write();
    SettingsStore onDisk(path_);
    EXPECT_EQ(onDisk.getInteger("count"), 5);
    EXPECT_EQ(onDisk.getInteger("stars"), 9);
    // The pending write must also carry the string saved in between, since it replaces the whole
    // file and not single keys.
    EXPECT_EQ(onDisk.getString("other"), "x");
    EXPECT_TRUE(filesNamedWith(".tmp").empty());
}

// The queue holds a blocked job and behind it a write with count 1 when the main thread sets count
// to 2. If that set simply wrote the file, the queued write would land later and put 1 back. The
// file must end with 2 whichever way the two are ordered.
TEST_F(SettingsStoreTest, AWriteAfterABackgroundOneIsNotOvertakenByIt) {
    SettingsStore store(path_);
    store.setIntegersLater({{"count", 1}});
    std::function<void()> write = store.takePendingWrite();
    ASSERT_TRUE(write);
    // The older picture is still queued behind a slow job when the newer value is set.
    std::promise<void> release;
    // A shared_future can be copied, so the job that captures it can be copied as well.
    std::shared_future<void> released = release.get_future().share();
    BackgroundWrites::instance().post([released] { released.wait(); });
    BackgroundWrites::instance().post(write);
    // The release comes from another thread because setInteger may have to wait for the queue, and
    // the main thread could not unblock the queue while it waits.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    EXPECT_TRUE(store.setInteger("count", 2));
    releaser.join();
    // Drains the queue before the file is read, so a late write of the old value would be seen.
    BackgroundWrites::instance().waitUntilDone();
    EXPECT_EQ(SettingsStore(path_).getInteger("count"), 2);
}

// Here the newer value is set before the pending write is taken. A write is still handed out
// afterwards, and it must carry 2 instead of the 1 that was first queued.
TEST_F(SettingsStoreTest, AValueSetNowReplacesOneSetLater) {
    SettingsStore store(path_);
    store.setIntegersLater({{"count", 1}});
    ASSERT_TRUE(store.setInteger("count", 2));
    EXPECT_EQ(store.getInteger("count"), 2);
    std::function<void()> write = store.takePendingWrite();
    ASSERT_TRUE(write);
    write();
    EXPECT_EQ(SettingsStore(path_).getInteger("count"), 2);
}

// Makes every write past `bytes` fail as on a full disk, for the life of the object.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process when a write crosses the limit. With the signal
        // ignored, the write fails with an error that the store can report.
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit and the signal handler belong to the whole process, so the object should live only
    // around the write that is meant to fail.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t previousHandler_;
};

TEST_F(SettingsStoreTest, SetOnAFullDiskFailsAndLeavesTheFileAsItWas) {
    SettingsStore store(path_);
    ASSERT_TRUE(store.setInteger("k", 1));
    const std::string before = readBytes(path_);
    {
        // The limit leaves 100 bytes beyond the present file size. A new file can be created and
        // partly filled, but a value of 4096 bytes cannot fit, so the failure comes in the middle
        // of writing.
        FileSizeLimit full(before.size() + 100);
        EXPECT_FALSE(store.setString("big", std::string(4096, 'x')));
    }
    EXPECT_EQ(store.getString("big"), std::string(4096, 'x'));
    EXPECT_EQ(readBytes(path_), before);
    // The partly written temporary file must be removed after the failure.
    EXPECT_TRUE(filesNamedWith(".tmp").empty());
    EXPECT_FALSE(SettingsStore(path_).contains("big"));
}

TEST_F(SettingsStoreTest, ResetInstancePointsTheSharedStoreAtAFile) {
    SettingsStore::resetInstanceForTests(path_);
    EXPECT_EQ(SettingsStore::instance().filePath(), path_);
    ASSERT_TRUE(SettingsStore::instance().setInteger("UDKEY_ALL_STARS", 33));
    EXPECT_EQ(SettingsStore(path_).getInteger("UDKEY_ALL_STARS"), 33);

    const std::string other = (dir_ / "other.json").string();
    // The second reset must drop the values loaded for the first file. The key still holds 33 in
    // that file but reads as 0 from the new one.
    SettingsStore::resetInstanceForTests(other);
    EXPECT_EQ(SettingsStore::instance().getInteger("UDKEY_ALL_STARS"), 0);
}

// The child counts up from what the store holds, reporting each value whose set returned, until killed.
[[noreturn]] void runCountingChild(const std::string& path, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SettingsStore store(path);
    // Ends the child after five seconds if the kill does not come. The parent then fails the
    // round, because the child ended by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int next = store.getInteger("counter") + 1; std::chrono::steady_clock::now() < deadline; ++next) {
        // _exit skips the exit handlers and static destructors that the child inherited from the
        // test process. The codes tell a failed set from a failed report.
        if (!store.setInteger("counter", next)) ::_exit(2);
        // The report must follow the successful set, since the parent treats each number it reads
        // as a value that is already in the file. A write this small to a pipe is atomic, so the
        // parent does not receive half a number.
        if (::write(reportFd, &next, sizeof next) != sizeof next) ::_exit(3);
    }
    ::_exit(0);
}

// Drains the pipe and returns the final number, or fallback if nothing more was sent. The loop
// ends only when every write end is closed, so the child must be dead and the parent must have
// closed its own copy.
int lastReported(int readFd, int fallback) {
    int value = 0;
    int last = fallback;
    while (::read(readFd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

// Each round forks a child that keeps raising the counter, kills it at a random moment and reopens
// the file. A value reported through the pipe must be there, the file must be whole and the
// unrelated key must be unchanged. The counter carries over from round to round.
TEST_F(SettingsStoreTest, KilledWriterNeverLosesAnAcknowledgedValue) {
    const unsigned seed = std::random_device{}();
    // Prints the seed with any failure, so the sequence of delays can be repeated.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 15000);
    // Every set rewrites the whole file, so this key shows whether values the child did not touch
    // are carried along.
    SettingsStore(path_).setString("other", "untouched");

    int known = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // This call does not return, which keeps the child from carrying on with the loop as a
            // second test run.
            runCountingChild(path_, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Kill only after a first acknowledged write, so that a slow disk under load still tests real
        // progress, then at a random moment among the writes that follow.
        int firstAcknowledged = known;
        // Waits up to five seconds for the first report. On a timeout or a short read
        // firstAcknowledged is the value known from the last round, which the file is already
        // proven to hold.
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (::poll(&ready, 1, 5000) == 1 &&
            ::read(pipeFds[0], &firstAcknowledged, sizeof firstAcknowledged) !=
                static_cast<ssize_t>(sizeof firstAcknowledged))
            firstAcknowledged = known;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that left through _exit, because a set or report failed or its time ran out, was
        // not killed in mid-work, so the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";
        const int acknowledged = lastReported(pipeFds[0], firstAcknowledged);
        ::close(pipeFds[0]);

        SettingsStore store(path_);
        const int stored = store.getInteger("counter");
        // The set after the last report may have reached the file before the kill, but no further one.
        EXPECT_GE(stored, acknowledged) << "round " << round;
        // With 17 as the last number reported, the file may hold 17 or 18. The child cannot start
        // on 19 before it has reported 18.
        EXPECT_LE(stored, acknowledged + 1) << "round " << round;
        EXPECT_EQ(store.getString("other"), "untouched") << "round " << round;
        ASSERT_TRUE(filesNamedWith("damaged").empty()) << "round " << round;
        known = stored;
    }
    // Each of the 40 rounds should add at least the one value that the parent waits for, so a
    // lower total means that some kills hit a child that had saved nothing.
    EXPECT_GE(known, 40) << "the children made almost no progress, so the kills tested little";
}

// Two writers of one settings file (two copies of the game before the lock, or a tool) and a reader: every
// read finds a whole file, because no two writes ever share a temporary file.
TEST_F(SettingsStoreTest, ConcurrentWritersNeverLeaveATornFile) {
    constexpr int kWrites = 150;
    auto writer = [this](const std::string& key) {
        // Each thread builds its own store, so the two share nothing but the path and cannot
        // coordinate through a common object.
        SettingsStore store(path_);
        // The text grows from 2000 to 2149 characters and changes its letter each time, so no set
        // is skipped as unchanged and a mix of two writes would be likely to break the JSON.
        for (int i = 0; i < kWrites; ++i) store.setString(key, std::string(2000 + i, 'a' + i % 26));
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    int reads = 0, torn = 0;
    // Stops after 400 attempts or 20 seconds, whichever comes first. An attempt that finds no file
    // yet also counts, since continue still runs the increment.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until && reads < 400; ++reads) {
        std::ifstream in(path_, std::ios::binary);
        if (!in) continue;  // before the first rename
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // accept reports invalid JSON as false instead of throwing, so the loop can count every
        // torn read.
        if (!nlohmann::json::accept(bytes.str())) ++torn;
    }
    a.join();
    b.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_TRUE(filesNamedWith(".tmp").empty());
    SettingsStore last(path_);
    // Each writer saves the values its own store knows, so the last rename may leave out the other
    // thread's key. Only one of the two is certain to be there.
    EXPECT_TRUE(last.contains("a") || last.contains("b"));
}

}  // namespace
}  // namespace engine
