/*
 * Checks strict UTF-8 handling against one table of byte strings. A row gives the bytes, whether
 * they count as valid and the code points decoding must yield, so validation and decoding are
 * tested together. Rows marked valid are also encoded back and must give the same bytes.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Utf8;

struct Utf8Case {
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    std::string bytes;
    bool valid;
    std::u32string decoded;  // malformed sequences left out
};

class Utf8Text : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Text, IsCheckedAndDecodedStrictly) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(Utf8::isValid(c.bytes), c.valid);
    EXPECT_EQ(Utf8::decode(c.bytes), c.decoded);
    // Malformed rows cannot round-trip: "\xE3\x81z" decodes to z alone, which encodes to one byte
    // instead of three.
    if (c.valid) {
        EXPECT_EQ(Utf8::encode(c.decoded), c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Text,
    ::testing::Values(Utf8Case{"Ascii", "abc", true, U"abc"}, Utf8Case{"Empty", "", true, U""},
                      Utf8Case{"AllLengths", "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", true, U"a\u00E9\u3042\U0001F600"},
                      Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
                      Utf8Case{"AboveU10FFFF", "a\xF4\x90\x80\x80", false, U"a"},
                      Utf8Case{"Surrogate", "\xED\xA0\x80z", false, U"z"},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", false, U""},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false, U""},
                      Utf8Case{"FiveByteForm", "\xF8\x88\x80\x80\x80", false, U""},
                      Utf8Case{"LoneContinuation", "\x80x", false, U"x"},
                      Utf8Case{"CutOffThenAscii", "\xE3\x81z", false, U"z"},
                      Utf8Case{"CutOffAtTheEnd", "z\xF0\x9F\x98", false, U"z"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
