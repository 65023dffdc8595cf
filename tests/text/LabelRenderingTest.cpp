// When a label rasterises its text again, and inputs that must never hurt.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "TextFixture.h"
#include "engine/ActionInterval.h"

using namespace engine;

namespace {

// Checks how often a label rasterises its text, and that odd fonts, texts and sizes give defined
// results. The fixture draws on every frame and rasterising happens while drawing, so a render
// count means something only after a step or a frame. The parameterised test draws a label once,
// applies one change, lets frames pass and compares the count with the one the case expects. The
// robustness tests instead add labels with unusual input, draw through litPixels(), and then read
// sizes, line counts and render counts.
struct ChangeCase {
    const char* name;
    std::function<void(Label*)> change;
    bool rerenders;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class Rerendering : public TextFixture, public ::testing::WithParamInterface<ChangeCase> {};

// The label's starting values and the cases below belong together: "SameText" and "SameShadow"
// repeat them exactly, while "Size" goes from 30 to 31 and "Box" from 200 to 220 wide. A change
// here must be carried over there, or those cases test something else.
TEST_P(Rerendering, OnlyChangesOfTheTextsLookRasteriseAgain) {
    Label* label = addLabel("Kavo", fonts::kLatin, 30, {200, 80});
    label->enableShadow({0, 0, 0, 128}, {2, -2}, 1);
    driver.step();
    // Fixes the starting point at one rasterisation, so that a 2 at the end means exactly one
    // more.
    ASSERT_EQ(label->getRenderCount(), 1);
    GetParam().change(label);
    // Thirty steps give the timed actions room to alter the label over many drawn frames. A label
    // that rasterised again on each of them would end far above the expected count.
    driver.step(30);
    // The comparison is exact, so it also catches a change that is rasterised again on later
    // frames, not just one that is missed.
    EXPECT_EQ(label->getRenderCount(), GetParam().rerenders ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Rerendering,
    ::testing::Values(ChangeCase{"Text", [](Label* l) { l->setString("Kavo!"); }, true},
                      ChangeCase{"Font",
                                 [](Label* l) {
                                     l->setTTFConfig({fonts::kJapanese, 30, 0});
                                 },
                                 true},
                      ChangeCase{"Size", [](Label* l) { l->setSystemFontSize(31); }, true},
                      ChangeCase{"Box", [](Label* l) { l->setDimensions(220, 80); }, true},
                      ChangeCase{"Alignment",
                                 [](Label* l) { l->setHorizontalAlignment(TextHAlignment::RIGHT); }, true},
                      ChangeCase{"TextColour",
                                 [](Label* l) {
                                     l->setTextColor({255, 0, 0, 255});
                                 },
                                 true},
                      ChangeCase{"ShadowBlur",
                                 [](Label* l) {
                                     l->enableShadow({0, 0, 0, 128}, {2, -2}, 3);
                                 },
                                 true},
                      ChangeCase{"ShadowOff", [](Label* l) { l->disableShadow(); }, true},
                      ChangeCase{"ManyChangesAtOnce",
                                 [](Label* l) {
                                     // Three changes of the look with no frame drawn between them:
                                     // the count must go from 1 to 2, not to 4.
                                     l->setString("a");
                                     l->setTextColor({1, 2, 3, 255});
                                     l->setAlignment(TextHAlignment::CENTER, TextVAlignment::BOTTOM);
                                 },
                                 true},
                      ChangeCase{"SameText", [](Label* l) { l->setString("Kavo"); }, false},
                      ChangeCase{"SameShadow",
                                 [](Label* l) {
                                     l->enableShadow({0, 0, 0, 128}, {2, -2}, 1);
                                 },
                                 false},
                      ChangeCase{"Move",
                                 [](Label* l) {
                                     // The action runs during the steps after the change and
                                     // alters where the label is drawn, not the texture, so the
                                     // count stays at 1.
                                     l->runAction(MoveBy::create(0.4f, {50, 20}));
                                 },
                                 false},
                      ChangeCase{"Scale", [](Label* l) { l->runAction(ScaleTo::create(0.4f, 2.5f)); }, false},
                      ChangeCase{"Rotate", [](Label* l) { l->setRotation(30); }, false},
                      ChangeCase{"Fade", [](Label* l) { l->runAction(FadeTo::create(0.4f, 20)); }, false},
                      ChangeCase{"Tint",
                                 [](Label* l) {
                                     // Unlike setTextColor() in the "TextColour" case, a node tint
                                     // is applied to the finished texture and costs no new
                                     // rasterisation.
                                     l->runAction(TintTo::create(0.4f, {255, 0, 0}));
                                 },
                                 false},
                      ChangeCase{"HideAndShow",
                                 [](Label* l) {
                                     // Both calls come before the next step, so no frame is drawn
                                     // while the label is hidden.
                                     l->setVisible(false);
                                     l->setVisible(true);
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

class Robustness : public TextFixture {
  protected:
    // Counts whatever is not black in the whole window, so one call covers all labels of a test
    // together. A frame that can't be read gives -1, which fails a check for 0 as well as one for
    // a minimum.
    int litPixels() {
        auto image = frame();
        return image ? inkOf(*image, [](int r, int g, int b) { return r + g + b > 0; }).count : -1;
    }
};

TEST_F(Robustness, MissingFontDrawsNothing) {
    Label* boxed = addLabel("Kavo", "/nonexistent/font.ttf", 30, {200, 50});
    Label* free = addLabel("Kavo", "fonts/not-there.ttf", 30);
    driver.step();
    EXPECT_EQ(litPixels(), 0);
    // Without a usable font a label with a box keeps the size of that box, while one without a box
    // shrinks to nothing and has no lines.
    EXPECT_EQ(boxed->getContentSize(), Size(200, 50));
    EXPECT_EQ(free->getContentSize(), Size(0, 0));
    EXPECT_EQ(free->getLineCount(), 0);
    EXPECT_EQ(free->getDescriptionText(), "Kavo");
    // The label must recover from the failed load: given a font that exists, it draws on the next
    // frame.
    free->setTTFConfig({fonts::kLatin, 30, 0});
    EXPECT_GT(litPixels(), 50) << "a font that appears later is used";
}

TEST_F(Robustness, FileThatIsNoFontDrawsNothing) {
    addLabel("Kavo", std::string(KAVO_TEST_DATA_DIR), 30);
    addLabel("Kavo", "/etc/hostname", 30);
    // Created with a usable font and switched to face 999 before anything is drawn, so a leftover
    // of the first configuration would show up as lit pixels.
    addLabel("Kavo", fonts::kChinese, 30)->setTTFConfig({fonts::kChinese, 30, 999});  // no such face
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(Robustness, EmptyAndUndrawableTextsDrawNothing) {
    Label* empty = addLabel("", fonts::kLatin, 30);
    // The Latin font has no glyphs for these characters. The text still counts as one line, but
    // nothing is drawn or rasterised.
    Label* tofu = addLabel("漢字", fonts::kLatin, 30);
    Label* zero = addLabel("Kavo", fonts::kLatin, 0);
    // Negative dimensions are taken as zero, which the check of getDimensions() below confirms.
    Label* negative = addLabel("Kavo", fonts::kLatin, -5, {-10, -10});
    EXPECT_EQ(litPixels(), 0);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(tofu->getLineCount(), 1);
    EXPECT_EQ(zero->getLineCount(), 0);
    EXPECT_EQ(negative->getDimensions(), Size(0, 0));
    // Has to follow litPixels(), because before the first drawing these counts would be 0 in any
    // case.
    EXPECT_EQ(empty->getRenderCount() + tofu->getRenderCount(), 0);
}

TEST_F(Robustness, VeryLongTextsAreBoundedAndStillDrawn) {
    std::string longText;
    // Nine characters a round, 15 bytes in UTF-8, make 180,000 characters and 300,000 bytes.
    for (int i = 0; i < 20000; ++i) longText += "Kavo 脳トレ ";
    Label* free = addLabel(longText, fonts::kJapanese, 24, {}, {0, 480});
    // Anchored at its left end on x = 0, so the start of the very long line lies inside the
    // window; anchored at its centre, it would begin far off to the left.
    free->setAnchorPoint({0, 0.5f});
    Label* boxed = addLabel(longText, fonts::kJapanese, 24, {500, 300}, {270, 700});
    Label* huge = addLabel("Kavo", fonts::kLatin, 100000);
    EXPECT_GT(litPixels(), 1000);
    // With no box width there is nothing to wrap at, so the text stays on one line. The label with
    // a box breaks into more than 1000 lines and yet keeps its size of 500 by 300.
    EXPECT_EQ(free->getLineCount(), 1);
    EXPECT_GT(boxed->getLineCount(), 1000);
    EXPECT_EQ(free->getRenderCount(), 1);
    EXPECT_EQ(boxed->getRenderCount(), 1);
    // A font size of 100000 must still go through rasterising once, and not be tried again or
    // skipped.
    EXPECT_EQ(huge->getRenderCount(), 1);
    EXPECT_EQ(boxed->getContentSize(), Size(500, 300));
}

}  // namespace
