// Image buttons: states, pressed zoom, touch events, hit tests and nine-slice scaling.

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Button.h"
#include "engine/EventDispatcher.h"

using namespace engine;
using Type = Button::TouchEventType;

namespace {

// Each state has its own pure colour, so a single pixel tells which image is drawn.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Vec2 kCentre{270, 480};

// The listeners write to members of the fixture, so tests that use several buttons in turn have to
// clear events and clicks between them.
class ButtonTest : public WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        makeSolidImage("normal.png", 100, 100, kRed);
        makeSolidImage("pressed.png", 100, 100, kGreen);
        makeSolidImage("disabled.png", 100, 100, kBlue);
    }

    /// A button of the three solid images at the screen centre that logs its events.
    Button* addButton(Node* parent = nullptr) {
        // The image is 100 x 100 and centred on kCentre, so it reaches 50 to each side. The
        // distances in the tests build on this.
        Button* button = Button::create("normal.png", "pressed.png", "disabled.png");
        button->setPosition(kCentre);
        button->addTouchEventListener([this](Ref*, Type type) { events.push_back(type); });
        button->addClickEventListener([this](Ref*) { ++clicks; });
        (parent ? parent : scene)->addChild(button);
        return button;
    }

    /// A listener drawn behind everything that records whether it was offered a touch.
    void listenBehind() {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            behindTouched = true;
            // Returning false leaves the touch unclaimed; the listener only notes that it was
            // asked.
            return false;
        };
        Node* back = Node::create();
        // The low z-order puts this node behind the button, so the button is offered the touch
        // first.
        scene->addChild(back, -10);
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, back);
    }

    // Takes a new picture on each call, so it shows the state at that moment.
    std::string colourAtCentre() { return colourName(grab().at(kCentre.x, kCentre.y)); }

    std::vector<Type> events;
    int clicks = 0;
    bool behindTouched = false;
};

// The pressed look depends on where the finger is now, not only on where it went down: 200 to the
// right is outside the button and shows the normal image, and coming back shows the pressed one
// again.
TEST_F(ButtonTest, ShowsTheImageOfItsStateAndFollowsTheFingerInAndOut) {
    Button* button = addButton();
    EXPECT_EQ(colourAtCentre(), "red");
    driver.touchDown(kCentre);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(colourAtCentre(), "green");
    driver.touchMove({kCentre.x + 200, kCentre.y});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(colourAtCentre(), "red");
    driver.touchMove(kCentre);
    EXPECT_EQ(colourAtCentre(), "green");
    driver.touchUp(kCentre);
    EXPECT_EQ(colourAtCentre(), "red");
    button->setEnabled(false);
    EXPECT_EQ(colourAtCentre(), "blue");
}

// The pressed image is named but does not exist, and the disabled one is not given at all; both
// cases must end with the normal image rather than an empty button.
TEST_F(ButtonTest, MissingPressedAndDisabledImagesFallBackToTheNormalOne) {
    Button* button = Button::create("normal.png", "absent.png");
    button->setPosition(kCentre);
    scene->addChild(button);
    driver.touchDown(kCentre);
    EXPECT_EQ(colourAtCentre(), "red");
    driver.touchUp(kCentre);
    button->setEnabled(false);
    EXPECT_EQ(colourAtCentre(), "red");
}

TEST_F(ButtonTest, WithoutAContentSizeItTakesTheImageSizeAndAMissingImageDrawsNothing) {
    EXPECT_EQ(Button::create("normal.png")->getContentSize(), Size(100, 100));
    Button* missing = Button::create("absent.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    // The size is set by hand so that the button covers the centre; the black pixel then means
    // that nothing was drawn, not that the button had no area.
    missing->setContentSize({50, 50});
    missing->setPosition(kCentre);
    scene->addChild(missing);
    EXPECT_EQ(colourAtCentre(), "black");
}

// The zoom enlarges only the drawn image. With 0.1 the half width grows from 50 to 55, and with 2
// it grows to 150.
TEST_F(ButtonTest, PressedZoomGrowsTheImageByTheZoomScaleAndShrinksBackOnRelease) {
    for (float zoom : {0.1f, 0.5f, 2.f}) {
        SCOPED_TRACE(zoom);
        Button* button = addButton();
        if (zoom != 0.1f) button->setZoomScale(zoom);  // 0.1 is the default
        float zoomedHalf = 50 * (1 + zoom);
        // Sampling 3 points to either side of the edge avoids pixels that are blended at the
        // border.
        float justInside = zoomedHalf - 3, justOutside = zoomedHalf + 3;
        driver.touchDown(kCentre);
        Frame pressed = grab();
        EXPECT_EQ(colourName(pressed.at(kCentre.x + justInside, kCentre.y)), "green");
        EXPECT_EQ(colourName(pressed.at(kCentre.x + justOutside, kCentre.y)), "black");
        EXPECT_EQ(button->getScale(), 1.f);  // the node's own scale is the caller's, untouched
        driver.touchUp(kCentre);
        Frame released = grab();
        EXPECT_EQ(colourName(released.at(kCentre.x + 47, kCentre.y)), "red");
        EXPECT_EQ(colourName(released.at(kCentre.x + 53, kCentre.y)), "black");
        // The button is removed so that it does not lie under the next round's button and show in
        // its picture.
        button->removeFromParent();
    }
}

// The button reaches 50 from its centre, so a release at 40 and -40 is inside and one at 60 is
// outside. Both report BEGAN and MOVED first; only the last event and the click differ.
TEST_F(ButtonTest, ReleaseInsideEndsAndClicksReleaseOutsideCancels) {
    struct Case {
        const char* name;
        Vec2 release;
        Type last;
        int clicks;
    };
    const Case cases[] = {
        {"inside", {kCentre.x + 40, kCentre.y - 40}, Type::ENDED, 1},
        {"outside", {kCentre.x + 60, kCentre.y}, Type::CANCELED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = addButton();
        events.clear();
        clicks = 0;
        driver.touchDown(kCentre);
        driver.touchMove(c.release);
        driver.touchUp(c.release);
        EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, c.last}));
        EXPECT_EQ(clicks, c.clicks);
        button->removeFromParent();
    }
}

// The finger is not lifted here. The dispatcher ends the touch, and the button must still report
// an end, without a click.
TEST_F(ButtonTest, ATouchCancelledByTheEngineIsReportedAsCanceled) {
    addButton();
    driver.touchDown(kCentre);
    Director::getInstance()->getEventDispatcher().cancelActiveTouch();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
    EXPECT_EQ(clicks, 0);
}

// The listener behind would set its flag if it were offered the touch, so the flag staying false
// shows that the button kept it.
TEST_F(ButtonTest, ATakenTouchIsSwallowed) {
    listenBehind();
    addButton();
    driver.tap(kCentre);
    EXPECT_FALSE(behindTouched);
    EXPECT_EQ(clicks, 1);
}

// The two switches behave alike for touches but not in looks: setEnabled(false) shows the disabled
// image, while setTouchEnabled(false) keeps the normal one.
TEST_F(ButtonTest, DisabledOrNotTouchEnabledButtonsReportNothingAndLetTheTouchThrough) {
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "disabled" : "touch disabled");
        events.clear();
        behindTouched = false;
        listenBehind();
        Button* button = addButton();
        if (disable)
            button->setEnabled(false);
        else
            button->setTouchEnabled(false);
        EXPECT_EQ(colourAtCentre(), disable ? "blue" : "red");
        driver.tap(kCentre);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(behindTouched);
        button->removeFromParent();
    }
}

// Once disabled, the button reports neither ENDED nor CANCELED for the touch in progress, so a
// caller that waits for an end after BEGAN gets none in this case.
TEST_F(ButtonTest, DisablingDuringAPressEndsItWithoutFurtherEvents) {
    Button* button = addButton();
    driver.touchDown(kCentre);
    button->setEnabled(false);
    driver.touchUp(kCentre);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HitTestFollowsScaledAndRotatedParents) {
    Node* parent = Node::create();
    parent->setPosition(kCentre);
    parent->setScale(2);
    parent->setRotation(90);  // clockwise: the parent's +x points down on screen
    scene->addChild(parent);
    Button* button = addButton(parent);
    // An offset of 50 along the parent's x-axis is doubled to 100 and turned downwards, which puts
    // the button's centre at y = 480 - 100 = 380.
    button->setPosition(50, 0);
    Vec2 onScreen{kCentre.x, kCentre.y - 100};
    // This confirms the expected place before the taps rely on it; 50, 50 is the middle of the
    // button in its own space.
    ASSERT_NEAR(button->convertToWorldSpace({50, 50}).y, onScreen.y, 1e-3);
    struct Case {
        Vec2 point;
        bool hits;
    };
    // The points tell the right transform from partial ones: without the scale the second would
    // miss, and without the rotation the last would hit.
    const Case cases[] = {
        {onScreen, true},
        {{onScreen.x + 90, onScreen.y - 90}, true},  // 100 x 100 scaled by 2 reaches 100 from the centre
        {{onScreen.x + 110, onScreen.y}, false},
        {{kCentre.x + 100, kCentre.y}, false},  // where it would be without the rotation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        clicks = 0;
        driver.tap(c.point);
        EXPECT_EQ(clicks, c.hits ? 1 : 0);
    }
}

// The hidden node is two levels above the button, so looking at the button or its direct parent
// alone would not be enough.
TEST_F(ButtonTest, AButtonUnderAHiddenAncestorTakesNoTouch) {
    Node* outer = Node::create();
    Node* inner = Node::create();
    scene->addChild(outer);
    outer->addChild(inner);
    addButton(inner);
    outer->setVisible(false);
    driver.tap(kCentre);
    EXPECT_TRUE(events.empty());
}

// The picture gives corners, edges and middle their own colours, so a sampled pixel shows which of
// the parts was stretched over that spot.
class NineSlice : public WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // 30 x 30: red 10 x 10 corners, green edges, blue middle.
        makeImage("frame.png", 30, 30, [](int x, int y) {
            // A pixel in both an outer column and an outer row belongs to a corner; one in only
            // one of them belongs to an edge.
            bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            return edgeX && edgeY ? kRed : edgeX || edgeY ? kGreen : kBlue;
        });
    }

    /// A frame button with its lower-left corner at `origin`, sized `size`.
    Button* addFrame(Vec2 origin, Size size, bool scale9) {
        Button* button = Button::create("frame.png");
        button->setScale9Enabled(scale9);
        // The insets match the 10 pixel border of the picture, so the cuts fall exactly where the
        // colours change.
        button->setCapInsets({10, 10, 10, 10});
        button->setContentSize(size);
        // With the anchor in the lower-left corner, a sample's offset can be added straight to the
        // position.
        button->setAnchorPoint({0, 0});
        button->setPosition(origin);
        scene->addChild(button);
        return button;
    }
};

TEST_F(NineSlice, CornersKeepTheirSizeWhileThePlainImageStretchesThem) {
    // 120 x 60: stretched plainly, a corner spans 40 x 20; in nine slices it stays 10 x 10.
    struct Sample {
        Vec2 at;  // from the button's lower-left corner
        const char* scale9;
        const char* plain;
    };
    // The plain image is stretched 4 times across and 2 times up. At 25, 5 it shows source pixel
    // 6.25, 2.5, still in the red corner, while the sliced one has left its corner at 10 and shows
    // the green edge. At 95, 55 the sliced corner begins only at 110.
    const Sample samples[] = {
        {{5, 5}, "red", "red"},     {{25, 5}, "green", "red"},   {{5, 25}, "green", "green"},
        {{60, 30}, "blue", "blue"}, {{95, 55}, "green", "red"},  {{115, 55}, "red", "red"},
        {{115, 5}, "red", "red"},   {{115, 45}, "green", "red"}, {{115, 35}, "green", "green"},
    };
    const Vec2 nineAt{100, 600}, plainAt{300, 600};
    addFrame(nineAt, {120, 60}, true);
    addFrame(plainAt, {120, 60}, false);
    Frame frame = grab();
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << s.at.x << "," << s.at.y);
        EXPECT_EQ(colourName(frame.at(nineAt.x + s.at.x, nineAt.y + s.at.y)), s.scale9);
        EXPECT_EQ(colourName(frame.at(plainAt.x + s.at.x, plainAt.y + s.at.y)), s.plain);
    }
}

// Two corners of 10 need 20 but only 12 are there, so both shrink by 12 / 20 to 6 and meet in the
// middle. The edges and the middle have no room left, and the sample at 14 shows that nothing
// sticks out.
TEST_F(NineSlice, ASizeSmallerThanTheCornersShrinksThemAlikeWithoutOverlap) {
    const Vec2 at{100, 600};
    addFrame(at, {12, 12}, true);  // corners of 6 x 6 each
    Frame frame = grab();
    for (Vec2 p : {Vec2(2, 2), Vec2(10, 2), Vec2(2, 10), Vec2(10, 10)})
        EXPECT_EQ(colourName(frame.at(at.x + p.x, at.y + p.y)), "red") << p.x << "," << p.y;
    EXPECT_EQ(colourName(frame.at(at.x + 14, at.y + 6)), "black");
}

// A third of 30 is 10, so the default cuts agree with the picture's border. The samples lie 5, 5
// then 25, 5 and 60, 30 from the corner and show corner, edge and middle.
TEST_F(NineSlice, WithoutCapInsetsTheMiddleThirdStretches) {
    Button* button = Button::create("frame.png");
    button->setScale9Enabled(true);
    button->setContentSize({120, 60});
    button->setAnchorPoint({0, 0});
    button->setPosition(100, 600);
    scene->addChild(button);
    Frame frame = grab();
    EXPECT_EQ(colourName(frame.at(105, 605)), "red");
    EXPECT_EQ(colourName(frame.at(125, 605)), "green");
    EXPECT_EQ(colourName(frame.at(160, 630)), "blue");
}

}  // namespace
