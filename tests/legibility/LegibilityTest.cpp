// Every visible text of every screen, on every background theme, in every language, in phone and tablet
// shape: measured from the rendered frame (see LegibilityProbe). One test per screen, shape and language, so
// that CTest runs them side by side; each goes through the twelve backgrounds (the time-of-day theme shows
// pictures 1 to 4, so those cover it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

#include "LegibilityProbe.h"
#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "support/AppTestSupport.h"
#include "ui/UtilitiesFunc.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}
constexpr Shape kPhone{"phone", 540, 960};
constexpr Shape kTablet{"tablet", 1200, 1600};
constexpr int kThemes = 12;
// Long enough for every screen's entry motions and first prompts to settle (the result screen's chart
// grows for up to 4.3 s).
constexpr float kIntroSeconds = 5.0f;

using Case = std::tuple<std::string, Shape, std::string>;  // screen, shape, language

class Legibility : public FreshStore, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        const Shape& shape = std::get<1>(GetParam());
        driver = std::make_unique<engine::HeadlessDriver>(shape.width, shape.height);
        auto& files = engine::FileUtils::instance();
        files.setWritablePath(dir);
        files.setSearchPaths({});
        files.setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        host::setCurrentHost(std::make_unique<host::RecordingHost>());
        engine::DeviceLanguage::setOverride(std::get<2>(GetParam()));
        resetLocalizedStringTable();
        ASSERT_TRUE(driver->createView());
        auto* director = engine::Director::getInstance();
        director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
        director->runWithScene(engine::Scene::create());
        SaveData::initFirstLaunch();
    }
    void TearDown() override {
        EXPECT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        driver.reset();
        host::setCurrentHost(nullptr);
        engine::DeviceLanguage::setOverride("");
        resetLocalizedStringTable();
    }

    /// Opens the screen afresh on a background theme and lets its intro play. Each theme starts from the same
    /// count of finished runs, so that what the count brings up (the result screen asks for a rating every
    /// seventh run) does not depend on how many themes came before.
    void open(ScreenId id, int theme) {
        SaveData::saveInt(savekey::kThemeCurrent, theme);
        SaveData::saveInt(savekey::kGameClearCount, 0);
        ScreenCatalog::open(id);
        driver->stepSeconds(engine::Director::kTransitionSeconds + kIntroSeconds);
    }

    std::unique_ptr<engine::HeadlessDriver> driver;
};

TEST_P(Legibility, EveryTextIsReadableInsideItsBoxAndAlone) {
    const auto& [screen, shape, language] = GetParam();
    ScreenId id = *ScreenCatalog::fromName(screen);
    std::ostringstream failures;
    int failed = 0;
    for (int theme = 1; theme <= kThemes; ++theme) {
        open(id, theme);
        for (const LegibilityFinding& finding : LegibilityProbe::measure()) {
            ++failed;
            failures << "\n  screen " << screen << ", theme " << theme << ", " << language << ", " << shape.name
                     << " " << shape.width << "x" << shape.height << ": \"" << finding.text << "\" "
                     << finding.problem;
        }
    }
    EXPECT_EQ(failed, 0) << failures.str();
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param).name + "_" + std::get<2>(info.param);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, Legibility,
                         ::testing::Combine(::testing::ValuesIn(ScreenCatalog::availableNames()),
                                            ::testing::Values(kPhone, kTablet),
                                            ::testing::Values("en", "ja", "zh-Hans", "zh-Hant")),
                         caseName);

}  // namespace
