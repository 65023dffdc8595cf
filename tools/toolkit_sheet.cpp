// Writes a contact sheet of the toolkit's factories through the headless driver: a themed background, menu
// buttons at rest and pressed, plain rectangles in the palette's theme colours, and a notice on its panel.
//   build/tools/toolkit_sheet [out.png]   (default out/contact-sheets/toolkit.png)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// Shows one button image in both states, side by side at the same height: the loop runs once at
// rest and once pressed. x, y, w and h must already be scaled, because only the gap is scaled
// here. With w = 580 * s the second button sits 604 design units to the right, which leaves 24
// between them.
void addButtonPair(Scene* scene, const std::string& image, float x, float y, float w, float h) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        MenuItem* item = UtilitiesObject::createMenuItemSprite(image, w, h, nullptr);
        item->setPosition(x + pressed * (w + UtilitiesView::fitSize1280(24)), y);
        // No touch is simulated: calling selected() directly puts the item in its pressed look
        // before the frame is drawn.
        if (pressed) item->selected();
        scene->addChild(Menu::createWithItems({item}), 2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "out/contact-sheets/toolkit.png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    std::string data = (std::filesystem::temp_directory_path() / "kavo-toolkit-sheet").string();
    // The folder name is the same on each run, so whatever an interrupted run left there has to go
    // before the first-launch setup below.
    std::filesystem::remove_all(data);
    HeadlessDriver driver(540, 960);
    FileUtils::instance().setWritablePath(data);
    FileUtils::instance().setResourceRoot(FileUtils::defaultResourceRoot());
    // Must come before initFirstLaunch, so that the settings it works with are those in the
    // temporary folder.
    SettingsStore::resetInstanceForTests(data + "/settings.json");
    SaveData::initFirstLaunch();
    if (!driver.createView("toolkit sheet")) return 1;
    // 540 repeats the driver's width above, so change both together. The layout below is written
    // for a width of 1280.
    Director::getInstance()->setContentScaleFactor(1280.f / 540);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Size win = Director::getInstance()->getVisibleSize();
    float s = UtilitiesView::fitSize1280(1);

    scene->addChild(UtilitiesObject::getBackgroundSprite(win.width, win.height), 0);
    const char* images[] = {"main_btn_rainbow.png", "main_btn_red.png", "result_btn_blue.png",
                            "menu_btn_share.png"};
    // Rows go down from the top edge at 200, 450, 700 and 950 design units. The last image is the
    // small square one, with its own size and x.
    for (int i = 0; i < 4; ++i) {
        bool small = i == 3;
        addButtonPair(scene, images[i], (small ? 250 : 330) * s, win.height - (200 + 250 * i) * s,
                      small ? 144 * s : 580 * s, small ? 144 * s : 220 * s);
    }
    const Color3B themes[] = {UtilitiesColor::red_normal(),    UtilitiesColor::orange_normal(),
                              UtilitiesColor::yellow_normal(), UtilitiesColor::green_normal(),
                              UtilitiesColor::blue_normal(),   UtilitiesColor::purple_normal(),
                              UtilitiesColor::pink_normal()};
    // Squares 150 wide at a pitch of 170 leave gaps of 20; x runs from 120 to 1140, inside the
    // 1280 width.
    for (int i = 0; i < 7; ++i)
        scene->addChild(UtilitiesObject::createColorRectSprite(themes[i], 150 * s, 150 * s,
                                                               (120 + 170 * i) * s, win.height - 1250 * s),
                        2);
    Sprite* panel = UtilitiesObject::createColorRectSprite(UtilitiesColor::textB(), 1280 * s, 100 * s,
                                                           win.width / 2, win.height - 1500 * s);
    // About half of 255. The notice is added to the scene and not to the panel, at the same
    // position and size, so move both together.
    panel->setOpacity(128);
    scene->addChild(panel, 3);
    Label* notice =
        UtilitiesObject::getInfoView(LocalizedString("MenuVantuHideInfo", "MenuVantuHideInfo"), 1280 * s,
                                     100 * s, win.width / 2, win.height - 1500 * s, TextHAlignment::CENTER);
    scene->addChild(notice, 3);
    driver.step(2);
    bool written = driver.writePng(out);
    std::printf("%s %s\n", written ? "wrote" : "could not write", out.c_str());
    std::filesystem::remove_all(data);
    return written ? 0 : 1;
}
