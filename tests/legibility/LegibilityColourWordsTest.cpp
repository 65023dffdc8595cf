// Every colour word of the colour-word game on its answer buttons, in every language and shape: one line,
// inside its button, readable (see LegibilityProbe). A round shows four words drawn at random, so each word
// is put on all four buttons in turn rather than waiting for it to come up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "LegibilityFixture.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/Label.h"
#include "host/RecordingHost.h"

namespace {

constexpr float kIntroSeconds = 5.0f;
constexpr const char* kColourKeys[] = {"Kavo03Black", "Kavo03Red",  "Kavo03Orange", "Kavo03Yellow",
                                       "Kavo03Green", "Kavo03Blue", "Kavo03Purple", "Kavo03White"};
// The night picture, where the outlined words have the least light behind the buttons' edges.
constexpr int kNightTheme = 4;

using Case = std::tuple<Shape, std::string>;  // shape, language

class ColourWords : public LegibilityFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        start(std::get<0>(GetParam()), std::get<1>(GetParam()), std::make_unique<host::RecordingHost>());
    }
};

TEST_P(ColourWords, EachWordStaysOnOneLineInsideItsButton) {
    SaveData::saveInt(savekey::kThemeCurrent, kNightTheme);
    ScreenCatalog::open(ScreenId::Game03);
    driver->stepSeconds(engine::Director::kTransitionSeconds + kIntroSeconds);
    std::vector<engine::Node*> answers = driver->findAllByName("answer");
    ASSERT_EQ(answers.size(), 4u);
    for (const char* key : kColourKeys) {
        std::string word = LocalizedString(key, key);
        for (engine::Node* node : answers) {
            auto* label = dynamic_cast<engine::Label*>(node);
            ASSERT_NE(label, nullptr);
            label->setString(word);
            EXPECT_EQ(label->getLineCount(), 1) << key << " \"" << word << "\" wraps on its button";
        }
        measure(std::string("colour-word game with ") + key + " on every button", kNightTheme);
    }
    EXPECT_EQ(failed, 0) << failures.str();
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return caseNameOf({std::get<0>(info.param).name, std::get<1>(info.param)});
}

INSTANTIATE_TEST_SUITE_P(Languages, ColourWords,
                         ::testing::Combine(::testing::Values(kPhone, kTablet),
                                            ::testing::ValuesIn(kLanguages)),
                         caseName);

}  // namespace
