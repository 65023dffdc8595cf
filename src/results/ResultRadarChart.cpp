/*
 * Draws a six-cornered chart around its own origin: a fixed frame, a value shape that can be
 * redrawn, and one title per corner. All three take their corner positions from vertex, so frame,
 * values and titles stay aligned. create builds the parts once; afterwards drawValues replaces
 * only the value shape, and playTitleAnime reveals the titles, which are invisible until then.
 */
#include "results/ResultRadarChart.h"

#include <cmath>
#include <vector>

#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {
// The titles settle opaque: at half opacity no chart colour reads on the panel.
constexpr uint8_t kTitleRest = 255;
// Against white: each title sits in a white halo, which keeps it readable over every sky.
constexpr double kReadable = 4.5;

constexpr float kDegreesToRadians = 3.1415926f / 180.f;
constexpr float kTitleGap = 40;
constexpr float kTitleShift = 160;
// Twice the shift, so moving a box sideways by kTitleShift puts its inner edge where its centre
// was.
constexpr float kTitleBoxWidth = 2 * kTitleShift;
constexpr float kTitleBoxHeight = 80;
constexpr float kTitleStep = 0.15f;
constexpr float kEaseRate = 2.f;
const Color4F kFrameSpoke(1.f, 0.5f, 0.f, 0.5f);
const Color4F kFrameBorder(1.f, 0.5f, 0.f, 0.75f);
const Color4F kValueBorder(0.f, 0.5f, 1.f, 0.5f);
const Color4F kValueFill(0.f, 0.5f, 1.f, 0.1f);
// Fully transparent: passed as the fill for shapes that show only a border, and as the border for
// the wedges.
const Color4F kNoFill(0.f, 0.f, 0.f, 0.f);

}  // namespace

// Radius and scale must be set before drawFrame and addTitles, which compute positions from them.
// Depths 8, 9 and 10 put the values over the frame and the titles over both.
ResultRadarChart* ResultRadarChart::create(float radius, float scale) {
    auto* chart = new ResultRadarChart();
    chart->radius_ = radius;
    chart->s_ = scale;
    chart->drawFrame();
    chart->values_ = DrawNode::create();
    chart->addChild(chart->values_, 9);
    chart->addTitles();
    chart->autorelease();
    return chart;
}

Color3B ResultRadarChart::getPolygonColor(int game) {
    switch (game) {
        case 1:
            return UtilitiesColor::red_normal();
        case 2:
            return UtilitiesColor::orange_normal();
        case 3:
            return UtilitiesColor::yellow_normal();
        case 4:
            return UtilitiesColor::green_normal();
        case 5:
            return UtilitiesColor::blue_normal();
        // Game 6 lands here, and so does a number outside 1..6.
        default:
            return UtilitiesColor::purple_normal();
    }
}

std::string ResultRadarChart::getPolygonText(int game) {
    return UtilitiesFunc::getGameTitle(game);
}

Vec2 ResultRadarChart::vertex(int i, float fraction) const {
    // Corner 0 points straight up (90 degrees), 1 and 2 lie on the left (150 and 210), 3 at the
    // bottom (270), 4 and 5 on the right (330 and 390). With radius 200, vertex(0, 0.5) is about
    // (0, 100).
    float angle = (90.f + 60.f * static_cast<float>(i)) * kDegreesToRadians;
    return Vec2(std::cos(angle), std::sin(angle)) * (radius_ * fraction);
}

void ResultRadarChart::drawFrame() {
    DrawNode* frame = DrawNode::create();
    std::vector<Vec2> outline;
    for (int i = 0; i < kVertices; ++i) {
        outline.push_back(vertex(i, 1.f));
        frame->drawSegment({0, 0}, outline.back(), 0.5f, kFrameSpoke);
    }
    frame->drawPolygon(outline, kNoFill, 2.f, kFrameBorder);
    addChild(frame, 8);
}

void ResultRadarChart::addTitles() {
    for (int i = 0; i < kVertices; ++i) {
        int game = i + 1;
        // Moves the title outward along its spoke by kTitleGap design units: with radius 300 and
        // scale 1 it lies 340 from the centre. The radius must not be 0, as it is the divisor.
        Vec2 at = vertex(i, 1.f) + vertex(i, 1.f) * (kTitleGap * s_ / radius_);
        TextHAlignment align = TextHAlignment::CENTER;
        // Games 2 and 3 are the left corners. Their boxes move left with right-aligned text, so
        // the words end beside the corner and do not run into the chart; games 5 and 6 mirror
        // this, while 1 and 4 stay centred.
        if (game == 2 || game == 3) {
            at.x -= kTitleShift * s_;
            align = TextHAlignment::RIGHT;
        } else if (game == 5 || game == 6) {
            at.x += kTitleShift * s_;
            align = TextHAlignment::LEFT;
        }
        Label* title =
            Label::createWithTTF(getPolygonText(game), UtilitiesView::getCustomFont(), 50 * s_,
                                 {kTitleBoxWidth * s_, kTitleBoxHeight * s_}, align, TextVAlignment::CENTER);
        // The chart colour deepened where it would not read on the white panel (yellow, orange, green).
        Color3B ink = UtilitiesColor::readableOn(getPolygonColor(game), Color3B::WHITE, kReadable);
        title->setTextColor(Color4B(ink, 255));
        UtilitiesView::ringLetters(title, Color4B(Color3B::WHITE, 255));
        title->setOpacity(0);
        title->setPosition(at);
        addChild(title, 10);
        titles_[i] = title;
    }
}

void ResultRadarChart::playTitleAnime() {
    for (Label* title : titles_) {
        // Only the vertical scale changes: the title starts at kMajor, stretches to kLong while
        // fading in, then returns to 1. After a random wait of its own, each title takes two steps
        // of 0.15 seconds, 0.3 in all.
        title->setScale(1.f, golden::kMajor);
        title->runAction(Sequence::create(
            DelayTime::create(UtilitiesFunc::fRandom(0.f, golden::kMinor)),
            EaseIn::create(Spawn::create(ScaleTo::create(kTitleStep, 1.f, golden::kLong),
                                         FadeTo::create(kTitleStep, 255)),
                           kEaseRate),
            EaseOut::create(Spawn::create(ScaleTo::create(kTitleStep, 1.f), FadeTo::create(kTitleStep, kTitleRest)),
                            kEaseRate)));
    }
}

void ResultRadarChart::drawValues(const std::array<float, kVertices>& fractions) {
    drawn_ = fractions;
    // Without this, each animation frame would pile its shapes on top of the earlier ones.
    values_->clear();
    std::vector<Vec2> outline;
    for (int i = 0; i < kVertices; ++i) outline.push_back(vertex(i, fractions[i]));
    // Each wedge joins two neighbouring corners to the centre, and the modulo closes the ring by
    // pairing corner 5 with corner 0. A wedge stays a plain triangle even where a low value makes
    // the whole outline bend inwards. The border is drawn after the wedges so that it lies over
    // their fill.
    for (int i = 0; i < kVertices; ++i)
        values_->drawPolygon({outline[i], outline[(i + 1) % kVertices], {0, 0}}, kValueFill, 0.f, kNoFill);
    values_->drawPolygon(outline, kNoFill, 1.f, kValueBorder);
}
