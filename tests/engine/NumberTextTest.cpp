// The browser build reads and writes numbers through the strtod and printf forms; here both must agree with
// the standard from_chars and to_chars forms that the desktop build uses.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/NumberText.h"

namespace {

using engine::parseDouble;
using engine::shortestText;
namespace number_text = engine::number_text;

// Asks only that both readers agree, not which texts are valid. Many entries are ones where strtod
// alone is more lenient: it skips leading spaces and takes "+1" and hexadecimal. Others, such as
// "1 ", "1e" and "1.2.3", parse only in part. The last ones lie at or beyond the range of a
// double, where strtod may report a range error even for a usable tiny value.
TEST(NumberText, BothReadersTakeAndRefuseTheSameTexts) {
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1",
                                            "0.1",
                                            "-2.5",
                                            "1e3",
                                            "1E-3",
                                            ".5",
                                            "5.",
                                            "123456789012345678",
                                            "inf",
                                            "-inf",
                                            "nan",
                                            "",
                                            " 1",
                                            "1 ",
                                            "+1",
                                            "0x10",
                                            "-0x1p3",
                                            "1e",
                                            "abc",
                                            "1,5",
                                            "1e400",
                                            "-1e400",
                                            "--1",
                                            "-",
                                            ".",
                                            "1.2.3",
                                            "0.30000000000000004",
                                            "5e-324",
                                            "2e-310",
                                            "1e-400",
                                            "-1e-400"};
    for (const std::string& text : texts) {
        std::optional<double> standard = parseDouble(text);
        std::optional<double> fallback = number_text::parseDoubleByStrtod(text);
        // Stops the test on a mismatch, because the comparisons below dereference both results.
        ASSERT_EQ(standard.has_value(), fallback.has_value()) << '"' << text << '"';
        // NaN is unequal to itself, so EXPECT_EQ on the values would fail even when both readers
        // return it. Refused texts have no value to compare at all.
        if (!standard || std::isnan(*standard)) {
            EXPECT_EQ(standard.has_value() && std::isnan(*standard),
                      fallback.has_value() && std::isnan(*fallback))
                << text;
            continue;
        }
        EXPECT_EQ(*standard, *fallback) << text;
        // -0.0 == 0.0 is true, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(*standard), std::signbit(*fallback)) << text;
    }
}

TEST(NumberText, ShortestTextsReadBackExactlyAndAreAsShortAsTheStandardOnes) {
    const std::vector<double> doubles = {0.0,    -0.0,       1.0,  0.1,    1.0 / 3,
                                         2.5e-8, 123456.789, 1e21, 5e-324, std::numeric_limits<double>::max(),
                                         -17.25};
    for (double number : doubles) {
        const std::string text = number_text::shortestTextByPrintf(number);
        EXPECT_EQ(parseDouble(text), number) << text;
        EXPECT_EQ(std::signbit(*parseDouble(text)), std::signbit(number)) << text;
        // Allows one character more than the standard form. For 0.1 that means at most four, so
        // printing all 17 digits, as 0.10000000000000001, would fail although it reads back
        // exactly.
        EXPECT_LE(text.size(), shortestText(number).size() + 1) << text << " vs " << shortestText(number);
    }
    // Floats need fewer digits than doubles. 16777217 is 2^24 + 1, which a float cannot hold, so
    // the value tested is 16777216; 1e-45f becomes the smallest float above zero.
    const std::vector<float> floats = {0.1f, 1.0f / 3, 16777217.0f, 3.4e38f, 1e-45f, 0.75f};
    for (float number : floats) {
        const std::string text = number_text::shortestTextByPrintf(number);
        // The text is read as a double and has to be narrowed before comparing: "0.1" read as a
        // double is not the same number as 0.1f.
        EXPECT_EQ(static_cast<float>(*parseDouble(text)), number) << text;
        EXPECT_LE(text.size(), shortestText(number).size() + 1) << text << " vs " << shortestText(number);
    }
}

}  // namespace
