// Every screen of the catalogue draws its frame in few calls: images, text and plain colour share atlas
// pages, and clipped lists stay in the run of what is around them.

#include <gtest/gtest.h>

#include <string>

#include "support/MenuFixture.h"

namespace {

constexpr int kMostDrawCalls = 12;

class DrawCallsScreens : public MenuFixture {};

TEST_F(DrawCallsScreens, EveryScreenDrawsInAtMostTwelveCallsDuringAndAfterItsFade) {
    SaveData::initFirstLaunch();
    driver.drawEveryFrame(true);
    auto* director = engine::Director::getInstance();
    for (const std::string& name : ScreenCatalog::availableNames()) {
        SCOPED_TRACE(name);
        ScreenCatalog::open(*ScreenCatalog::fromName(name));
        int most = 0;
        for (int frame = 0; frame < 30; ++frame) {  // the fade (a quarter of a second) and a little after
            driver.step();
            most = std::max(most, director->getDrawCalls());
        }
        EXPECT_LE(most, kMostDrawCalls) << name;
        driver.stepSeconds(1);
        EXPECT_LE(director->getDrawCalls(), kMostDrawCalls) << name << " once its animations have run";
    }
}

}  // namespace
