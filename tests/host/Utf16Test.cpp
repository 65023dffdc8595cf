/*
 * Runs tables of texts through the conversions between UTF-8 and UTF-16, one table for each
 * direction, and then one text through both. Malformed input is not rejected: the broken part
 * becomes U+FFFD and the text around it is kept.
 */
#include <gtest/gtest.h>

#include "host/Utf16.h"

namespace {

struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.label; }
};

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16, Converts) {
    EXPECT_EQ(host::Utf16::fromUtf8(GetParam().utf8), GetParam().utf16);
}

// A broken sequence gives one U+FFFD, not one per byte: E3 81 lacks its third byte and becomes a
// single mark, and a Z after it survives. The emoji is U+1F600; less 10000 that is F600, whose
// upper ten bits 3D give D83D and whose lower ten bits 200 give DE00.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16,
    testing::Values(
        Utf8Case{"empty", "", u""}, Utf8Case{"ascii", "Kavo 1.0", u"Kavo 1.0"},
        Utf8Case{"japanese", "脳トレ", u"脳トレ"}, Utf8Case{"emojiPair", "😀", u"\xD83D\xDE00"},
        Utf8Case{"mixed", "a😀脳", u"a\xD83D\xDE00脳"},
        Utf8Case{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        Utf8Case{"truncated", "\xE3\x81", u"\xFFFD"}, Utf8Case{"truncatedThenAscii", "\xE3\x81Z", u"\xFFFDZ"},
        Utf8Case{"strayContinuation", "\x80z", u"\xFFFDz"}, Utf8Case{"overlong", "\xC0\xAF", u"\xFFFD"},
        Utf8Case{"encodedSurrogate", "\xED\xA0\xBD", u"\xFFFD"},
        Utf8Case{"beyondUnicode", "\xF4\x90\x80\x80", u"\xFFFD"}, Utf8Case{"badLead", "\xFF", u"\xFFFD"}),
    [](const auto& info) { return std::string(info.param.label); });

struct Utf16Case {
    const char* label;
    std::u16string utf16;
    std::string utf8;
    friend void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.label; }
};

class Utf16ToUtf8 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8, Converts) {
    EXPECT_EQ(host::Utf16::toUtf8(GetParam().utf16), GetParam().utf8);
}

// Each surrogate without its partner becomes EF BF BD, the UTF-8 form of U+FFFD. A swapped pair is
// two such halves and so gives two marks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToUtf8,
    testing::Values(Utf16Case{"ascii", u"2.1.0", "2.1.0"}, Utf16Case{"japanese", u"脳トレ", "脳トレ"},
                    Utf16Case{"emojiPair", u"\xD83C\xDF89", "🎉"},
                    Utf16Case{"loneHigh", u"a\xD83D", "a\xEF\xBF\xBD"},
                    Utf16Case{"loneLow", u"\xDE00z", "\xEF\xBF\xBDz"},
                    Utf16Case{"swappedPair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf16, RoundTripKeepsEveryPlane) {
    // The characters are U+0041, U+00E9, U+20AC, U+1F600 and U+10FFFF. The last two need surrogate
    // pairs, so the UTF-16 text has 7 units.
    const std::string text =
        "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";  // 1-, 2-, 3-, 4-byte, U+10FFFF
    EXPECT_EQ(host::Utf16::toUtf8(host::Utf16::fromUtf8(text)), text);
}

}  // namespace
