/*
 * Pins down which texts engine::parseJson takes and what the lookup helpers return when a key is
 * missing or holds another type. Parsing runs over a table of texts, each of which must give
 * either a value or an empty optional, without an exception. Most lookup checks parse a small
 * document first and read from it, so they rely on the parser accepting that document.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps `inner` in `depth` arrays: nested(2) gives [[1]].
std::string nested(int depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// arrayOfZeros(3) gives [0,0,0]. The first zero is written before the loop, so a count below 1
// still gives [0].
std::string arrayOfZeros(int count) {
    std::string text = "[0";
    for (int i = 1; i < count; ++i) text += ",0";
    return text + "]";
}

struct ParseCase {
    const char* name;
    std::string text;
    bool parses;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name; otherwise
// a failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseJsonTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseJsonTest, AcceptsOnlyWellFormedBoundedInput) {
    const ParseCase& c = GetParam();
    std::optional<nlohmann::json> value;
    // An exception counts as a failure of its own, so bad input has to be reported through the
    // empty optional.
    ASSERT_NO_THROW(value = engine::parseJson(c.text));
    EXPECT_EQ(value.has_value(), c.parses);
}

// The limits are inclusive. Two quotes plus kMaxJsonBytes - 2 letters make exactly kMaxJsonBytes
// and parse, while one more letter is refused; depth works the same way at kMaxJsonDepth. Brackets
// inside a string are text and must not count as depth, even after an escaped quote. The cases
// with a NUL pass an explicit length, because a std::string built from the bare literal would stop
// at the NUL and lose what follows. 1e400 is beyond the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ParseJsonTest,
    testing::Values(
        ParseCase{"object", R"({"enable":1,"app_info":[{"percent":5}]})", true},
        ParseCase{"array", "[1, 2.5, \"x\", null, true]", true}, ParseCase{"scalar", "42", true},
        ParseCase{"unicodeEscape", R"({"t":"\u00e9\ud83d\ude00"})", true},
        ParseCase{"utf8Text", "{\"t\":\"\xe3\x81\x82\"}", true},
        ParseCase{"surroundingWhitespace", " \n\t{} \r\n", true}, ParseCase{"empty", "", false},
        ParseCase{"onlyWhitespace", "   ", false}, ParseCase{"unclosedObject", "{\"a\":1", false},
        ParseCase{"trailingComma", "[1,]", false}, ParseCase{"trailingGarbage", "{} x", false},
        ParseCase{"twoValues", "{} {}", false}, ParseCase{"singleQuotes", "{'a':1}", false},
        ParseCase{"bareWord", "NaN", false}, ParseCase{"comment", "{} // c", false},
        ParseCase{"invalidUtf8", "{\"t\":\"\xff\xfe\"}", false},
        ParseCase{"loneSurrogate", R"({"t":"\ud800"})", false},
        ParseCase{"controlCharInString", std::string("{\"t\":\"a\x01b\"}"), false},
        ParseCase{"embeddedNul", std::string("{\"a\":1}\0", 8), false},
        ParseCase{"nulThenGarbage", std::string("{}\0 not json", 13), false},
        ParseCase{"nulInsideString", std::string("[\"a\0b\"]", 7), false},
        ParseCase{"numberOverflow", "1e400", false}, ParseCase{"truncatedEscape", R"(["\u12"])", false},
        ParseCase{"unbalancedCloser", "]]]]", false},
        ParseCase{"depthAtLimit", nested(engine::kMaxJsonDepth), true},
        ParseCase{"depthOverLimit", nested(engine::kMaxJsonDepth + 1), false},
        ParseCase{"hostileDepth", nested(200000), false},
        ParseCase{"hostileDepthUnclosed", std::string(200000, '{'), false},
        ParseCase{"bracketsInsideString", nested(3, "\"" + std::string(1000, '[') + "\""), true},
        ParseCase{"escapedQuoteKeepsStringOpen",
                  R"(["\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])", true},
        ParseCase{"manyElements", arrayOfZeros(400000), true},
        ParseCase{"longStringWithinLimit", "\"" + std::string(engine::kMaxJsonBytes - 2, 'a') + "\"", true},
        ParseCase{"overSizeLimit", "\"" + std::string(engine::kMaxJsonBytes - 1, 'a') + "\"", false}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The parameterised cases run under Inputs/ParseJsonTest, so this plain test does not mix with
// their fixture despite the shared name.
TEST(ParseJsonTest, KeepsTheParsedContent) {
    auto value = engine::parseJson(R"({"name":"kavo","list":[1,2,3],"deep":{"x":{"y":true}}})");
    ASSERT_TRUE(value.has_value());
    // On a non-const object, operator[] adds a null for a missing key, so a lost entry shows up
    // here as a failed comparison.
    EXPECT_EQ((*value)["name"], "kavo");
    EXPECT_EQ((*value)["list"].size(), 3u);
    EXPECT_EQ((*value)["deep"]["x"]["y"], true);
}

struct IntCase {
    const char* name;
    const char* document;
    int expected;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(JsonIntTest, ReadsIntegersAndFallsBackOtherwise) {
    auto document = engine::parseJson(GetParam().document);
    ASSERT_TRUE(document.has_value());
    // The fallback of -7 is not the value of any document in the table, so getting it proves that
    // the stored value was refused.
    EXPECT_EQ(engine::jsonInt(*document, "percent", -7), GetParam().expected);
}

// Values are neither clamped, rounded nor converted: 2147483648 is one above the int range and
// gives the fallback, as do 12.5, "50" and true. 18446744073709551615 would turn into -1 if it
// were simply cut down to an int. The lowest int is written as -2147483647 - 1 because 2147483648
// on its own does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonIntTest,
    testing::Values(IntCase{"positive", R"({"percent":90})", 90}, IntCase{"zero", R"({"percent":0})", 0},
                    IntCase{"negative", R"({"percent":-3})", -3},
                    IntCase{"intMax", R"({"percent":2147483647})", 2147483647},
                    IntCase{"intMin", R"({"percent":-2147483648})", -2147483647 - 1},
                    IntCase{"aboveIntMax", R"({"percent":2147483648})", -7},
                    IntCase{"belowIntMin", R"({"percent":-2147483649})", -7},
                    IntCase{"hugeUnsigned", R"({"percent":18446744073709551615})", -7},
                    IntCase{"fraction", R"({"percent":12.5})", -7},
                    IntCase{"text", R"({"percent":"50"})", -7}, IntCase{"boolean", R"({"percent":true})", -7},
                    IntCase{"null", R"({"percent":null})", -7}, IntCase{"missing", R"({"other":5})", -7},
                    IntCase{"notAnObject", "[90]", -7}),
    [](const testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

TEST(JsonStringTest, ReadsStringsAndFallsBackOtherwise) {
    auto document = engine::parseJson(R"({"title":"Kavo","number":5,"nothing":null,"empty":""})");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(engine::jsonString(*document, "title"), "Kavo");
    // An empty string that is present wins over the fallback, whereas a number or a null is not
    // turned into text.
    EXPECT_EQ(engine::jsonString(*document, "empty", "x"), "");
    EXPECT_EQ(engine::jsonString(*document, "number", "x"), "x");
    EXPECT_EQ(engine::jsonString(*document, "nothing", "x"), "x");
    EXPECT_EQ(engine::jsonString(*document, "missing"), "");
    // An array that contains the text "title" has no such key, so the fallback applies.
    EXPECT_EQ(engine::jsonString(nlohmann::json::array({"title"}), "title", "x"), "x");
}

TEST(JsonArrayTest, ReadsArraysAndGivesAnEmptyOneOtherwise) {
    auto document = engine::parseJson(R"({"items":[{"a":1},{"a":2}],"object":{"a":1},"text":"[]"})");
    ASSERT_TRUE(document.has_value());
    const nlohmann::json& items = engine::jsonArray(*document, "items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(engine::jsonInt(items[1], "a"), 2);
    // The text "[]" looks like an array but is a string, so it is not parsed again.
    for (const char* key : {"object", "text", "missing"}) {
        const nlohmann::json& other = engine::jsonArray(*document, key);
        // The result for a wrong or missing entry is an empty array and not null, so a caller can
        // loop over it without a check.
        EXPECT_TRUE(other.is_array()) << key;
        EXPECT_TRUE(other.empty()) << key;
    }
    // The root itself may be something other than an object.
    EXPECT_TRUE(engine::jsonArray(nlohmann::json(5), "items").empty());
}

}  // namespace
