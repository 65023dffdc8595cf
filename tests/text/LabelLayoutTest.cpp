// How labels break text into lines and size themselves.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TextFixture.h"

using namespace engine;

namespace {

// Builds real labels through the fixture's addLabel and checks the lines, sizes and font sizes
// they report. The parameterised suites run the same checks over tables of texts and boxes, while
// the single tests pin one breaking or sizing rule each. The helpers put the laid-out lines back
// together so they can be compared with the text given. Boxes are in label units but line widths
// are in raster pixels, so a width limit is multiplied by getRasterScale() before the two are
// compared.
class LabelLayout : public TextFixture {};

// Wrapping drops the spaces at a break, so texts are compared without them. Going byte by byte is
// fine for UTF-8, since the space byte never occurs inside a multi-byte character.
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Puts nothing between the lines: "word word word" broken into three lines comes back as
// "wordwordword".
std::string joinedLines(const Label* label) {
    std::string out;
    for (const LabelLine& line : label->getLines()) out += line.text;
    return out;
}

struct WrapCase {
    const char* name;
    // Held by address, so the font string must outlive the cases.
    const std::string* font;
    std::string text;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// WrapCase.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class Wrapping : public TextFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, LinesMultiplyAsTheBoxNarrowsAndNoCharacterIsLost) {
    const WrapCase& c = GetParam();
    int previousLines = 0;
    // The widths must run from wide to narrow, because each pass compares its line count with that
    // of the pass before.
    for (float width : {520.f, 260.f, 130.f, 70.f}) {
        Label* label = addLabel(c.text, *c.font, 24, {width, 0});
        SCOPED_TRACE(width);
        // Equal counts are allowed: a narrower box need not cost another line.
        EXPECT_GE(label->getLineCount(), previousLines);
        for (const LabelLine& line : label->getLines()) {
            EXPECT_LE(line.widthPixels, width * label->getRasterScale()) << line.text;
            EXPECT_FALSE(line.text.empty());
        }
        EXPECT_EQ(withoutSpaces(joinedLines(label)), withoutSpaces(c.text));
        previousLines = label->getLineCount();
    }
    // Here previousLines is the count at width 70. Without this check, a count that never grew
    // would satisfy the comparison in the loop.
    EXPECT_GE(previousLines, 4);
    EXPECT_EQ(addLabel(c.text, *c.font, 24)->getLineCount(), 1) << "without a box the text stays on one line";
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation. The Japanese and Chinese texts hold no spaces, so they can pass only if lines also
// break between characters.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Wrapping,
    ::testing::Values(WrapCase{"English", &fonts::kLatin, "Tap the numbers from one to twenty-five in order"},
                      WrapCase{"Japanese", &fonts::kJapanese, "数字をできるだけ速く順番にタップしてください"},
                      WrapCase{"SimplifiedChinese", &fonts::kChinese, "请尽快按顺序点击从一到二十五的数字"},
                      WrapCase{"TraditionalChinese", &fonts::kChinese, "請盡快按順序點擊從一到二十五的數字"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelLayout, BreaksAtSpacesAndDropsThem) {
    Label* probe = addLabel("word", fonts::kLatin, 20);
    float oneWord = probe->getContentSize().width;
    // One and a half words wide: one word fits, but two words and a space need more than twice
    // oneWord, so each word gets its own line.
    Label* label = addLabel("word word word", fonts::kLatin, 20, {oneWord * 1.5f, 0});
    ASSERT_EQ(label->getLineCount(), 3);
    for (const LabelLine& line : label->getLines()) EXPECT_EQ(line.text, "word");
}

TEST_F(LabelLayout, CutsAWordThatIsWiderThanTheBox) {
    Label* label = addLabel("Supercalifragilistic", fonts::kLatin, 20, {60, 0});
    EXPECT_GE(label->getLineCount(), 3);
    EXPECT_EQ(joinedLines(label), "Supercalifragilistic");
}

TEST_F(LabelLayout, BreaksAfterAHyphenAndKeepsIt) {
    float head = addLabel("twenty-", fonts::kLatin, 20)->getContentSize().width;
    // The box of 1.2 heads must be too narrow for the whole word, or a single line would be a
    // correct result and the test would prove nothing.
    ASSERT_LT(head * 1.2f, addLabel("twenty-five", fonts::kLatin, 20)->getContentSize().width);
    Label* label = addLabel("twenty-five", fonts::kLatin, 20, {head * 1.2f, 0});
    ASSERT_EQ(label->getLineCount(), 2);
    EXPECT_EQ(label->getLines()[0].text, "twenty-");
    EXPECT_EQ(label->getLines()[1].text, "five");
}

TEST_F(LabelLayout, ExplicitLineBreaksKeepEmptyLines) {
    Label* label = addLabel("one\ntwo\n\nfour", fonts::kLatin, 20);
    ASSERT_EQ(label->getLineCount(), 4);
    EXPECT_EQ(label->getLines()[1].text, "two");
    EXPECT_EQ(label->getLines()[2].text, "");
    EXPECT_EQ(label->getLines()[3].text, "four");
}

TEST_F(LabelLayout, ClosingPunctuationNeverStartsALine) {
    // The monospaced Japanese font gives every kana one em: the box holds three of them.
    Label* label = addLabel("あいう。えおかき、くけ", fonts::kJapanese, 20, {65, 0});
    ASSERT_GE(label->getLineCount(), 3);
    for (const LabelLine& line : label->getLines()) {
        // With start position 0, rfind can match only at the beginning of the line, so marks
        // further in are allowed. Cutting after every three characters would give "あいう" and then
        // "。えお", which fails here.
        EXPECT_NE(line.text.rfind("。", 0), 0u) << line.text;
        EXPECT_NE(line.text.rfind("、", 0), 0u) << line.text;
    }
    EXPECT_EQ(joinedLines(label), "あいう。えおかき、くけ");
}

TEST_F(LabelLayout, ContentSizeIsTheBoxOrTheText) {
    Label* free = addLabel("Kavo", fonts::kLatin, 30);
    EXPECT_GT(free->getContentSize().width, 30);
    EXPECT_GT(free->getContentSize().height, 30);

    Label* boxed = addLabel("Kavo", fonts::kLatin, 30, {300, 120});
    EXPECT_EQ(boxed->getContentSize(), Size(300, 120));

    Label* widthOnly = addLabel("Kavo Kavo Kavo Kavo", fonts::kLatin, 30, {100, 0});
    EXPECT_EQ(widthOnly->getContentSize().width, 100);
    // A height of 0 lets the label grow: it is as tall as one line of the same font times the line
    // count.
    EXPECT_FLOAT_EQ(widthOnly->getContentSize().height,
                    free->getContentSize().height * widthOnly->getLineCount());

    // Removing the box brings back the size measured from the text.
    boxed->setDimensions(0, 0);
    EXPECT_EQ(boxed->getContentSize(), free->getContentSize());
    EXPECT_EQ(boxed->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelLayout, BiggerFontGivesABiggerLabel) {
    Label* label = addLabel("Kavo", fonts::kLatin, 20);
    Size small = label->getContentSize();
    label->setSystemFontSize(40);
    // The 15% margin is there because glyph widths and line heights need not scale exactly with
    // the font size.
    EXPECT_NEAR(label->getContentSize().width, small.width * 2, small.width * 0.15f);
    EXPECT_NEAR(label->getContentSize().height, small.height * 2, small.height * 0.15f);
}

TEST_F(LabelLayout, KeepsOnlyWhatTheFontCanDrawAndValidUtf8) {
    EXPECT_EQ(joinedLines(addLabel("A漢B", fonts::kLatin, 20)), "AB");
    // The bytes ff and fe never occur in UTF-8, and e3 81 is a three-byte character cut short. The
    // literal is split because B is a hex digit and would otherwise be read as part of the escape
    // before it.
    EXPECT_EQ(joinedLines(addLabel("A\xff\xfe"
                                   "B\xe3\x81",
                                   fonts::kLatin, 20)),
              "AB");
    EXPECT_EQ(joinedLines(addLabel("A\xc0\xafZ", fonts::kLatin, 20)), "AZ")
        << "an overlong '/' is not a slash";
    EXPECT_EQ(joinedLines(addLabel("漢字", fonts::kChinese, 20)), "漢字");
}

TEST_F(LabelLayout, DescriptionIsTheTextAsGiven) {
    Label* label = addLabel("スコア 12.500 s", fonts::kJapanese, 20);
    EXPECT_EQ(label->getDescriptionText(), "スコア 12.500 s");
    label->setString("next");
    ASSERT_EQ(driver.findAllByText("next").size(), 1u);
    EXPECT_EQ(driver.findAllByText("next").front(), label);
}

}  // namespace

struct ShrinkCase {
    const char* name;
    std::string text;
    // A width or height of 0 sets no limit in that direction.
    Size box;
    float maxWidth;
    bool shrinks;
};

void PrintTo(const ShrinkCase& c, std::ostream* os) {
    *os << c.name;
}

class ShrinkToFit : public TextFixture, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(ShrinkToFit, ShrinksOnlyTextThatWouldNotFitAndThenFits) {
    const ShrinkCase& c = GetParam();
    Label* label = addLabel(c.text, fonts::kLatin, 40, c.box);
    label->setShrinkToFit(12, c.maxWidth);
    if (!c.shrinks) {
        EXPECT_EQ(label->getShownFontSize(), 40);
        return;
    }
    EXPECT_LT(label->getShownFontSize(), 40);
    EXPECT_GE(label->getShownFontSize(), 12);
    float scale = label->getRasterScale();
    // The box width is the limit when there is one, otherwise maxWidth: the case with an empty box
    // and a maximum of 90 is checked against 90.
    float width = c.box.width > 0 ? c.box.width : c.maxWidth;
    for (const LabelLine& line : label->getLines()) EXPECT_LE(line.widthPixels, width * scale) << line.text;
    if (c.box.height > 0) {
        // The same text at the shown size in a box without a height is as tall as the lines it needs.
        Label* free = addLabel(c.text, fonts::kLatin, label->getShownFontSize(), {c.box.width, 0});
        EXPECT_LE(free->getContentSize().height, c.box.height);
    }
    if (c.box.width > 0) {
        EXPECT_EQ(withoutSpaces(joinedLines(label)), withoutSpaces(c.text));
    }
}

// The first three cases each exceed a different limit: box width, box height and maxWidth. The
// last has no limit to exceed, so even its long line must stay at 40.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ShrinkToFit,
    ::testing::Values(ShrinkCase{"WordWiderThanTheBox", "Orange", {90, 0}, 0, true},
                      ShrinkCase{"MoreLinesThanTheBoxHolds", "one two three four", {200, 50}, 0, true},
                      ShrinkCase{"LineWiderThanTheMaximum", "Orange", {}, 90, true},
                      ShrinkCase{"FitsAlready", "Go", {200, 100}, 0, false},
                      ShrinkCase{"NoMaximumNoBox", "A long line that has no limit", {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelLayout, ShrinkingStopsAtTheSmallestLegibleSize) {
    Label* label = addLabel("Supercalifragilistic", fonts::kLatin, 40, {40, 0});
    // Twenty letters at size 18 are still far wider than 40 units, so shrinking ends at its
    // minimum and wrapping handles the rest.
    label->setShrinkToFit(18);
    EXPECT_EQ(label->getShownFontSize(), 18);
    EXPECT_GE(label->getLineCount(), 2) << "what still does not fit wraps as before";
    label->setShrinkToFit(0);
    EXPECT_EQ(label->getShownFontSize(), 40) << "turned off, the font size is used again";
}
