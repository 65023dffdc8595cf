// The help dialog of each puzzle of the hub, opened from its screen's help button, measured like every
// screen (see LegibilityTest): its heading and its text, over its picture and every background theme.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "LegibilityFixture.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "host/RecordingHost.h"

namespace {

// The screen's intro, then the dialog's pop (two steps of 0.125 s) and a little more.
constexpr float kIntroSeconds = 3.0f;
constexpr float kDialogSeconds = 0.5f;

using Case = std::tuple<std::string, Shape, std::string>;  // screen, shape, language

class HubHelp : public LegibilityFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        start(std::get<1>(GetParam()), std::get<2>(GetParam()), std::make_unique<host::RecordingHost>());
    }
};

TEST_P(HubHelp, EveryTextOfTheHelpDialogIsReadableInsideItsBoxAndAlone) {
    const std::string& screen = std::get<0>(GetParam());
    for (int theme = 1; theme <= kThemes; ++theme) {
        SaveData::saveInt(savekey::kThemeCurrent, theme);
        ScreenCatalog::open(*ScreenCatalog::fromName(screen));
        driver->stepSeconds(engine::Director::kTransitionSeconds + kIntroSeconds);
        engine::Node* help = driver->findByName("vantuHelp");
        ASSERT_NE(help, nullptr) << screen << " has a help button";
        driver->tapNode(help);
        driver->stepSeconds(kDialogSeconds);
        engine::Node* dialog = driver->findByName("vantuDialog");
        ASSERT_NE(dialog, nullptr) << "the help dialog opened on " << screen;
        // The screen's own texts lie under the dialog's dimming on purpose: the dialog's are read.
        measure(screen + "'s help dialog", theme, dialog);
    }
    EXPECT_EQ(failed, 0) << failures.str();
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return caseNameOf({std::get<0>(info.param), std::get<1>(info.param).name, std::get<2>(info.param)});
}

INSTANTIATE_TEST_SUITE_P(Puzzles, HubHelp,
                         ::testing::Combine(::testing::Values("gapstep", "sumtile", "latchbox", "ninegrid"),
                                            ::testing::Values(kPhone, kTablet),
                                            ::testing::ValuesIn(kLanguages)),
                         caseName);

}  // namespace
