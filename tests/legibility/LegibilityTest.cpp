// Every visible text of every screen, on every background theme, in every language, in phone and tablet
// shape: measured from the rendered frame (see LegibilityProbe). One test per screen, shape and language, so
// that CTest runs them side by side; each goes through the twelve backgrounds (the time-of-day theme shows
// pictures 1 to 4, so those cover it).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "LegibilityFixture.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "host/RecordingHost.h"

namespace {

// Long enough for every screen's entry motions and first prompts to settle (the result screen's chart
// grows for up to 4.3 s).
constexpr float kIntroSeconds = 5.0f;

using Case = std::tuple<std::string, Shape, std::string>;  // screen, shape, language

class Legibility : public LegibilityFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        start(std::get<1>(GetParam()), std::get<2>(GetParam()), std::make_unique<host::RecordingHost>());
    }

    /// Opens the screen afresh on a background theme and lets its intro play. Each theme starts from the same
    /// count of finished runs, so that what the count brings up (the result screen asks for a rating every
    /// seventh run) does not depend on how many themes came before.
    void open(ScreenId id, int theme) {
        SaveData::saveInt(savekey::kThemeCurrent, theme);
        SaveData::saveInt(savekey::kGameClearCount, 0);
        ScreenCatalog::open(id);
        driver->stepSeconds(engine::Director::kTransitionSeconds + kIntroSeconds);
        awaitPromotion();
    }
};

TEST_P(Legibility, EveryTextIsReadableInsideItsBoxAndAlone) {
    const std::string& screen = std::get<0>(GetParam());
    ScreenId id = *ScreenCatalog::fromName(screen);
    for (int theme = 1; theme <= kThemes; ++theme) {
        open(id, theme);
        measure("screen " + screen, theme);
    }
    EXPECT_EQ(failed, 0) << failures.str();
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return caseNameOf({std::get<0>(info.param), std::get<1>(info.param).name, std::get<2>(info.param)});
}

INSTANTIATE_TEST_SUITE_P(Screens, Legibility,
                         ::testing::Combine(::testing::ValuesIn(ScreenCatalog::availableNames()),
                                            ::testing::Values(kPhone, kTablet),
                                            ::testing::ValuesIn(kLanguages)),
                         caseName);

}  // namespace
