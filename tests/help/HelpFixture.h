#pragma once
// Drives the help screen on the headless driver, with the menu's fresh directory, assets and hosts.

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "hub/VantuUtilities.h"
#include "menus/MainHelp.h"
#include "support/MenuFixture.h"
#include "ui/UtilitiesView.h"

class HelpFixture : public MenuFixture {
  protected:
    /// A fresh installation's values (unless already written), then the help screen after its fade.
    void openHelp() {
        if (!SaveData::isFirstLaunchDone()) SaveData::initFirstLaunch();
        openAndFadeIn(ScreenId::Help);
    }
    MainHelp* help() const { return screen<MainHelp>(); }

    /// The node named `name` whose tag is `tag`, or nullptr.
    engine::Node* tagged(const std::string& name, int tag) const {
        for (engine::Node* n : driver.findAllByName(name))
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    /// The text of the child named `child` of the list row named `row` with tag `index`.
    std::string rowText(const std::string& row, int index, const std::string& child) const {
        engine::Node* r = tagged(row, index);
        engine::Node* c = r ? r->getChildByName(child) : nullptr;
        return c ? c->getDescriptionText() : std::string{};
    }
    /// Scrolls the list so that the row is fully inside it, then taps its button.
    void tapOption(int index) {
        engine::Node* button = tagged("optionButton", index);
        ASSERT_NE(button, nullptr) << index;
        help()->list()->jumpToPercentVertical(0);  // every option row fits under the top on the test screen
        driver.step();
        driver.tapNode(button);
        driver.step();
    }
};
