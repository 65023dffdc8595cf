// Every language's button and heading texts of the hub screens fit their boxes on one line.

#include "engine/Label.h"
#include "engine/Layer.h"
#include "hub/VantuCheck.h"
#include "hub/VantuResult.h"
#include "support/HubScreenFixture.h"

namespace {

class HubTextsFit : public HubScreenFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    static void expectOneLine(const std::vector<engine::Node*>& nodes, const std::string& what) {
        // Without this check a renamed node would give an empty list, the loop would not run, and
        // the test would pass having looked at nothing.
        ASSERT_FALSE(nodes.empty()) << what;
        for (engine::Node* node : nodes) {
            // Callers may pass the null result of a failed lookup: dynamic_cast turns null into
            // null, so a missing node and a node that is no label both stop at the next check.
            auto* label = dynamic_cast<engine::Label*>(node);
            ASSERT_NE(label, nullptr) << what;
            EXPECT_LE(label->getLineCount(), 1) << what << ": \"" << label->getString() << "\"";
        }
    }
};

TEST_P(HubTextsFit, ResultButtonsAndTitlesOfEveryPuzzle) {
    for (int tag : VantuUtilities::getAllStageTags()) {
        SCOPED_TRACE(tag);
        auto* scene = engine::Scene::create();
        VantuResult* result = VantuResult::create();
        // The title and button texts depend on the tag, so each puzzle gets a fresh layer in a
        // fresh scene, and the lookups after the fade find the labels of this puzzle.
        result->setGame(tag);
        scene->addChild(result);
        engine::Director::getInstance()->replaceScene(scene);
        stepThroughFade();
        expectOneLine(driver->findAllByName("vantuResultLabel"), "result button");
        expectOneLine({driver->findByName("vantuTitle")}, "title");
        expectOneLine({driver->findByName("vantuHistoryTitle")}, "history heading");
    }
}

TEST_P(HubTextsFit, ListTitlesCategoriesAndDownloadButtons) {
    openAndFadeIn(ScreenId::VantuCheck);
    expectOneLine(driver->findAllByName("rowTitle"), "row title");
    expectOneLine(driver->findAllByName("rowCategory"), "category");
    expectOneLine({driver->findByName("checkTitle")}, "screen title");
    std::vector<int> tags = VantuUtilities::getAllStageTags();
    // The download-only titles have a download dialog too, so their tags join the copied list of
    // playable ones.
    for (int link : VantuUtilities::getAllLinkTags()) tags.push_back(link);
    for (int tag : tags) {
        SCOPED_TRACE(tag);
        // The dialog is measured without being added to a scene, so its labels are looked up below
        // the dialog itself and not through the driver.
        VantuDialog* dialog = VantuDialog::createVantuDialog();
        dialog->setDownloadView(tag);
        expectOneLine({descendant(dialog, "dialogTitle"), descendant(dialog, "dialogDownloadName"),
                       descendant(dialog, "dialogDownloadNote")},
                      "download dialog");
    }
}

// Four languages times two tests make eight runs. A language left out of this list has no fit
// check here.
INSTANTIATE_TEST_SUITE_P(Languages, HubTextsFit, ::testing::Values("en", "ja", "zh-Hans", "zh-Hant"));

}  // namespace
