// The vertical scroll view: dragging, coasting, edges, scrolling to a percent, clipping and buttons inside.

#include <algorithm>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Button.h"
#include "engine/EventDispatcher.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

using namespace engine;
using Type = Button::TouchEventType;

namespace {

// The view covers (100, 100) to (300, 400) on screen; the content is 1000 high, so it scrolls by 700.
constexpr Vec2 kViewOrigin{100, 100};
constexpr Size kViewSize{200, 300};
constexpr float kContentHeight = 1000;
// 300 - 1000 = -700. At 0 percent the content's top edge meets the view's top edge; at 100 percent
// y is 0 and the bottom edges meet.
constexpr float kTop = kViewSize.height - kContentHeight;  // inner container's y at 0 percent
// The centre of the view on screen: x halfway from 100 to 300, y halfway from 100 to 400.
constexpr Vec2 kInside{200, 250};

// Holds a scroll view over tall content, with helpers to drag it, wait for it to stop and put a
// button in it. The tests read results from the inner container's y, which runs from -700 at the
// top to 0 at the bottom, and from the events and clicks that addButton()'s listeners record.
class ScrollViewTest : public WidgetFixture {
  protected:
    void SetUp() override {
        // The base class creates the engine view and the scene, so it has to run before anything
        // is added to the scene.
        WidgetFixture::SetUp();
        view = ScrollView::create();
        view->setContentSize(kViewSize);
        view->setInnerContainerSize({kViewSize.width, kContentHeight});
        view->setPosition(kViewOrigin);
        scene->addChild(view);
    }

    float innerY() const { return view->getInnerContainer()->getPositionY(); }

    /// Drags from `from` by `dy` in `steps` equal moves, one frame apart, then lifts the finger.
    void drag(Vec2 from, float dy, int steps = 10) {
        driver.touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            // Computed from the start point rather than added up, so the last move lands on from.y
            // + dy. With dy 200 and 10 steps the finger goes up 20 units a frame.
            driver.touchMove({from.x, from.y + dy * i / steps});
            driver.step();
        }
        // Lifts where the last move ended, with no extra frame of rest, so the drag's speed is
        // still fresh at release.
        driver.touchUp({from.x, from.y + dy});
    }

    /// Steps until the view stops moving (at most `seconds`), recording the inner container's y each frame.
    std::vector<float> settle(float seconds = 5) {
        std::vector<float> ys;
        // The time limit ends the loop even if the view keeps moving. A view already at rest gives
        // an empty list.
        for (float t = 0; t < seconds && view->isMoving(); t += HeadlessDriver::kFrame) {
            driver.step();
            ys.push_back(innerY());
        }
        return ys;
    }

    /// A 100 x 60 button in the content, centred at `centre` (content coordinates), logging its events.
    Button* addButton(Vec2 centre) {
        makeSolidImage("button.png", 100, 60, {255, 0, 0, 255});
        Button* button = Button::create("button.png");
        button->setPosition(centre);
        button->addTouchEventListener([this](Ref*, Type type) { events.push_back(type); });
        button->addClickEventListener([this](Ref*) { ++clicks; });
        // A child of the inner container, not of the view, so the button travels with the content.
        view->getInnerContainer()->addChild(button);
        return button;
    }

    ScrollView* view = nullptr;
    std::vector<Type> events;
    int clicks = 0;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndADragMovesTheContentWithTheFinger) {
    EXPECT_EQ(innerY(), kTop);
    EXPECT_EQ(view->getScrolledPercentVertical(), 0);
    driver.touchDown(kInside);
    driver.touchMove({kInside.x, kInside.y + 50});
    driver.step();
    driver.touchMove({kInside.x, kInside.y + 140});
    // Read straight after the move with no step in between: the content follows the finger as the
    // touch is delivered, not on the next frame.
    EXPECT_EQ(innerY(), kTop + 140);
    EXPECT_NEAR(view->getScrolledPercentVertical(), 20, 1e-3);  // 140 of 700
    driver.touchUp({kInside.x, kInside.y + 140});
}

TEST_F(ScrollViewTest, AReleasedDragCoastsOnSlowsDownAndStops) {
    drag(kInside, 200);  // 20 units a frame: 1200 units a second
    float released = innerY();
    EXPECT_EQ(released, kTop + 200);
    std::vector<float> ys = settle();
    // An ASSERT, because the lines below use ys.back() and would be invalid on an empty list.
    ASSERT_GT(ys.size(), 10u);
    EXPECT_FALSE(view->isMoving());
    EXPECT_GT(ys.back(), released + 100);
    EXPECT_LE(ys.back(), 0);
    // Compares the distance covered in neighbouring frames: it may shrink or stay equal but not
    // grow, apart from 1e-3 for float rounding.
    for (size_t i = 2; i < ys.size(); ++i) EXPECT_LE(ys[i] - ys[i - 1], ys[i - 1] - ys[i - 2] + 1e-3);
    driver.step(30);
    EXPECT_EQ(innerY(), ys.back());  // stopped for good
}

TEST_F(ScrollViewTest, OnlyTheLastMomentOfADragGivesItsSpeed) {
    driver.touchDown(kInside);
    for (int i = 1; i <= 10; ++i) {
        driver.touchMove({kInside.x, kInside.y + 20.f * i});
        driver.step();
    }
    driver.step(12);  // the finger rests 0.2 s before it lifts
    // The finger has travelled the same 200 units as in the coasting test. The rest before the
    // lift is the difference, and it leaves no speed to coast with.
    driver.touchUp({kInside.x, kInside.y + 200});
    float released = innerY();
    driver.step(30);
    EXPECT_EQ(innerY(), released);
}

TEST_F(ScrollViewTest, DraggingPastAnEdgeOvershootsAndSpringsBackOnlyWithBounce) {
    struct Case {
        const char* name;
        float startPercent;
        float fingerDy;
        bool bounce;
        float duringDrag;
        float edge;
    };
    // With bounce, a finger 100 units past the edge moves the content by half: -700 - 50 = -750 at
    // the top and 0 + 50 at the bottom. Without bounce the content stays on the edge.
    const Case cases[] = {
        {"top, bounce", 0, -100, true, kTop - 50, kTop},
        {"top, no bounce", 0, -100, false, kTop, kTop},
        {"bottom, bounce", 100, 100, true, 50, 0},
        {"bottom, no bounce", 100, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setBounceEnabled(c.bounce);
        // Puts the content back on the edge under test, since the cases share one view.
        view->jumpToPercentVertical(c.startPercent);
        driver.touchDown(kInside);
        driver.touchMove({kInside.x, kInside.y + c.fingerDy});
        driver.step();
        EXPECT_NEAR(innerY(), c.duringDrag, 1e-3);
        // A still finger leaves no fling speed at release, so the movement that settle() waits for
        // is the spring back alone.
        driver.step(10);  // the finger holds still
        driver.touchUp({kInside.x, kInside.y + c.fingerDy});
        settle();
        EXPECT_NEAR(innerY(), c.edge, 1e-3);
    }
}

TEST_F(ScrollViewTest, AFlingIntoAnEdgeStopsThereOrOvershootsAndReturnsWithBounce) {
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce);
        view->setBounceEnabled(bounce);
        // 80 percent is y = -700 + 560 = -140, so the 150 unit drag reaches the bottom edge at y 0
        // before the finger lifts.
        view->jumpToPercentVertical(80);
        drag(kInside, 150, 5);  // 1800 units a second towards the bottom edge
        std::vector<float> ys = settle();
        // The bottom edge is y 0, so a positive maximum is an overshoot. The list holds the frames
        // after release, not those of the drag.
        float furthest = *std::max_element(ys.begin(), ys.end());
        if (bounce)
            EXPECT_GT(furthest, 1);
        else
            EXPECT_EQ(furthest, 0);
        EXPECT_NEAR(innerY(), 0, 1e-3);
    }
}

TEST_F(ScrollViewTest, ATouchDisabledViewIgnoresDragsButItsButtonsStillWork) {
    // Content y 850 is 850 - 700 = 150 within the view at the top position, plus the view's own
    // 100 gives 250, so kInside hits the button's centre.
    addButton({100, kContentHeight - 150});  // on screen at (200, 250)
    view->setTouchEnabled(false);
    drag(kInside, 200);
    settle();
    EXPECT_EQ(innerY(), kTop);
    // The drag started on the button and may have logged events. clicks is not reset, so the count
    // of 1 below also requires that the drag was no click.
    events.clear();
    driver.tap(kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsNotDrawn) {
    Sprite* content = Sprite::create();
    content->setColor(Color3B::GREEN);
    content->setAnchorPoint({0, 0});
    content->setContentSize({kViewSize.width, kContentHeight});
    view->getInnerContainer()->addChild(content);
    view->jumpToPercentVertical(50);  // content reaches 350 below and above the view
    Frame frame = grab();
    EXPECT_EQ(colourName(frame.at(kInside.x, kInside.y)), "green");
    // At 50 percent the content runs from y -250 to 750 on screen. The points 20 units above and
    // below the view would be green if it were not clipped.
    EXPECT_EQ(colourName(frame.at(kInside.x, kViewOrigin.y + kViewSize.height + 20)), "black");
    EXPECT_EQ(colourName(frame.at(kInside.x, kViewOrigin.y - 20)), "black");
}

TEST_F(ScrollViewTest, ScrollToPercentReachesItsTargetWhenItsTimeIsUp) {
    struct Case {
        float target;
        bool attenuated;
    };
    // No target equals the start of 25, which keeps the division for halfway away from zero. It
    // works in both directions: at 12.5 on the way to 0, -12.5 / -25 = 0.5.
    const Case cases[] = {{0, false}, {50, false}, {100, false}, {0, true}, {50, true}, {100, true}};
    const float start = 25, seconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << (c.attenuated ? " attenuated" : " linear"));
        // The previous case left the view at its target, so each one has to go back to the common
        // start.
        view->jumpToPercentVertical(start);
        view->scrollToPercentVertical(c.target, seconds, c.attenuated);
        driver.stepSeconds(seconds / 2);
        float halfway = (view->getScrolledPercentVertical() - start) / (c.target - start);
        if (c.attenuated)
            EXPECT_GT(halfway, 0.7f);  // slows down towards the end, so most of the way is done early
        else
            EXPECT_NEAR(halfway, 0.5f, 0.05f);
        // One frame more than the remaining half, so that rounding in the summed frame times
        // cannot leave the scroll just short of its end.
        driver.stepSeconds(seconds / 2 + HeadlessDriver::kFrame);
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.target, 1e-3);
        EXPECT_FALSE(view->isMoving());
    }
}

TEST_F(ScrollViewTest, PercentsOutsideTheRangeAreClampedAndJumpsAreImmediate) {
    view->jumpToPercentVertical(150);
    EXPECT_EQ(innerY(), 0);
    view->jumpToPercentVertical(-20);
    EXPECT_EQ(innerY(), kTop);
    view->jumpToPercentVertical(50);
    EXPECT_NEAR(innerY(), kTop / 2, 1e-3);
}

TEST_F(ScrollViewTest, ContentShorterThanTheViewFillsItAndDoesNotScroll) {
    view->setInnerContainerSize({kViewSize.width, 100});
    // The requested height of 100 is raised to the view's 300. That leaves a scroll range of 0, so
    // y stays 0 and the percent reads 0.
    EXPECT_EQ(view->getInnerContainerSize(), kViewSize);
    drag(kInside, 100);
    settle();
    EXPECT_EQ(innerY(), 0);
    EXPECT_EQ(view->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollViewTest, ResizingKeepsTheTopOfTheContentInPlace) {
    view->jumpToPercentVertical(0);
    view->setInnerContainerSize({kViewSize.width, 2000});
    EXPECT_EQ(innerY(), kViewSize.height - 2000);
    view->setContentSize({kViewSize.width, 500});
    // In both resizes y is the view height minus the content height, first 300 - 2000 = -1700 and
    // then 500 - 2000 = -1500, which keeps the two top edges together.
    EXPECT_EQ(innerY(), 500 - 2000);
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonScrollsAndCancelsTheButton) {
    Button* button = addButton({100, kContentHeight - 150});  // on screen at (200, 250)
    driver.touchDown(kInside);
    driver.touchMove({kInside.x, kInside.y + ScrollView::kDragThreshold / 2});
    EXPECT_TRUE(button->isHighlighted());  // a small wobble is still a press
    EXPECT_EQ(innerY(), kTop);
    driver.touchMove({kInside.x, kInside.y + 40});
    EXPECT_FALSE(button->isHighlighted());
    // Once past the threshold the content moves by the finger's whole 40 units from the touch
    // point; the threshold distance is not taken off.
    EXPECT_EQ(innerY(), kTop + 40);
    driver.touchMove({kInside.x, kInside.y + 10});  // back over the button: it stays out of it
    driver.touchUp({kInside.x, kInside.y + 10});
    // MOVED comes from the small wobble. The move that starts the scroll gives CANCELED instead,
    // and neither the later move nor the lift adds an event.
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::CANCELED}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, ATapOnAButtonPressesItAndLeavesTheViewWhereItWas) {
    addButton({100, kContentHeight - 150});
    driver.tap(kInside);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(innerY(), kTop);
}

TEST_F(ScrollViewTest, AButtonScrolledOutOfSightCannotBePressed) {
    addButton({100, 350});  // at the bottom of the view (100 percent) it sits at screen y 450, above the view
    view->jumpToPercentVertical(100);
    // The button spans screen y 420 to 480 and the view ends at 400, so the tap would hit the
    // button if clipping did not count for touches.
    driver.tap({200, 450});
    EXPECT_TRUE(events.empty());
    // The range is 700 units, so 200 / 7 percent is 200 units: the button's centre goes from 450
    // to 250.
    view->jumpToPercentVertical(100 - 200.f / 7);  // 200 further down: now at screen y 250
    driver.tap({200, 250});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, TouchesInsideTheViewDoNotReachNodesBehindIt) {
    bool behindTouched = false;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        behindTouched = true;
        // Records the touch without claiming it.
        return false;
    };
    Node* back = Node::create();
    // The negative order puts the node behind the view, and the listener's scene graph priority
    // follows the node's place.
    scene->addChild(back, -1);
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, back);
    driver.tap(kInside);
    EXPECT_FALSE(behindTouched);
    // A tap to the right of the view does reach the listener, which shows that the silence above
    // came from the view and not from a listener that was not working.
    driver.tap({400, 600});
    EXPECT_TRUE(behindTouched);
}

}  // namespace
