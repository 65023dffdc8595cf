// Containers: background colour, clipping of drawing and of touches.

#include "WidgetFixture.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// These tests put a coloured container or a button on screen, then compare pixels read back with
// grab() or count clicks after taps from the driver. addLayout() gives a container covering (100,
// 100) to (200, 200), and addWideBar() gives content that sticks out of it, so a point past x 200
// tells clipped from unclipped.
class LayoutTest : public WidgetFixture {
  protected:
    /// A 100 x 100 container at (100, 100).
    Layout* addLayout() {
        Layout* layout = Layout::create({100, 100});
        layout->setPosition(100, 100);
        scene->addChild(layout);
        return layout;
    }

    /// A plain green bar 300 x 40 from the container's lower-left corner, reaching far past its right side.
    static void addWideBar(Node* parent) {
        Sprite* bar = Sprite::create();
        bar->setColor(Color3B::GREEN);
        bar->setContentSize({300, 40});
        bar->setAnchorPoint({0, 0});
        parent->addChild(bar);
    }
};

TEST_F(LayoutTest, BackgroundColourIsDrawnWithItsOpacityTimesTheNodeOpacity) {
    struct Case {
        uint8_t background, node;
        int expectedRed;
    };
    // The expected red is 255 scaled by both opacities: 128 and 128 give 255 * 128/255 * 128/255,
    // about 64. The check allows 3 either way for rounding in the blend.
    const Case cases[] = {{255, 255, 255}, {128, 255, 128}, {255, 128, 128}, {128, 128, 64}};
    Layout* layout = addLayout();
    for (const Case& c : cases) {
        layout->setBackgroundColor(Color3B::RED, c.background);
        layout->setOpacity(c.node);
        EXPECT_NEAR(grab().at(150, 150).r, c.expectedRed, 3) << int(c.background) << " " << int(c.node);
    }
    layout->removeBackgroundColor();
    EXPECT_EQ(colourName(grab().at(150, 150)), "black");
}

TEST_F(LayoutTest, ClippingHidesWhatLiesOutsideTheContainer) {
    for (bool clipping : {true, false}) {
        SCOPED_TRACE(clipping);
        Layout* layout = addLayout();
        layout->setClippingEnabled(clipping);
        addWideBar(layout);
        Frame frame = grab();
        EXPECT_EQ(colourName(frame.at(150, 120)), "green");
        // The bar covers x 100 to 400 and y 100 to 140 on screen, so x 300 is on the bar but 100
        // units past the container's right edge.
        EXPECT_EQ(colourName(frame.at(300, 120)), clipping ? "black" : "green");
        // Takes the container and its bar away, so the next pass cannot sample pixels drawn by
        // this one.
        layout->removeFromParent();
    }
}

TEST_F(LayoutTest, ClippingFollowsAScaledParentAndEndsWithTheContainer) {
    Node* parent = Node::create();
    parent->setScale(2);
    scene->addChild(parent);
    Layout* layout = Layout::create({50, 50});
    layout->setPosition(50, 50);  // covers (100, 100) to (200, 200) on screen
    layout->setClippingEnabled(true);
    parent->addChild(layout);
    addWideBar(layout);
    addWideBar(parent);  // a sibling drawn after the clipped container is not clipped
    Frame frame = grab();
    // Doubled by the parent, the bar spans x 100 to 700, so 190 and 210 lie on either side of the
    // clip edge at 200.
    EXPECT_EQ(colourName(frame.at(190, 120)), "green");
    EXPECT_EQ(colourName(frame.at(210, 120)), "black");
    EXPECT_EQ(colourName(frame.at(500, 40)), "green");
}

TEST_F(LayoutTest, AButtonPartlyOutsideAClippingContainerCanOnlyBeTouchedInsideIt) {
    makeSolidImage("wide.png", 200, 40, {255, 0, 0, 255});
    Layout* layout = addLayout();
    layout->setClippingEnabled(true);
    Button* button = Button::create("wide.png");
    button->setPosition(100, 50);  // spans x 0..200 in the container, 100..300 on screen
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    layout->addChild(button);
    driver.tap({150, 150});
    EXPECT_EQ(clicks, 1);
    driver.tap({250, 150});
    EXPECT_EQ(clicks, 1);
    // The same tap at x 250 now counts, which shows that clipping, not the button's position,
    // blocked it before.
    layout->setClippingEnabled(false);
    driver.tap({250, 150});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
