/*
 * Builds the splash in init() with the title hidden and the gears at their start angles, and sets
 * it moving only in onEnterTransitionDidFinish(), once the scene change is over. Sizes and offsets
 * go through the scale s_, which init() has to set before the build steps read it. The title's
 * action sequence doubles as the timer: its last step opens the main menu, and a touch on the logo
 * takes the same exit earlier. The static functions at the end need no splash object, so the
 * host's answers can be stored whichever screen is running.
 */
#include "app/MainSplash.h"

#include <string>
#include <vector>

#include "app/StartUp.h"
#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "core/ScreenCatalog.h"
#include "core/SqlMgr.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// One gear's picture, place and turn; its shadow is built and turned from the same entry, so the
// two cannot drift apart.
struct GearSpec {
    const char* image;
    Vec2 offset;  // from the screen centre, in design units
    float startRotation;
    float endRotation;
};

// Every gear turns by 60: the first from 213 down to 153, the others upwards, such as 42 to 102.
// The four entries match the loops to 4 and the two sprite arrays of the class, which have to
// change together with this table.
constexpr GearSpec kGears[4] = {{"splash_kavo_gear_01.png", {-120, -190}, 213, 153},
                                {"splash_kavo_gear_02.png", {-320, 32}, 42, 102},
                                {"splash_kavo_gear_03.png", {-87, 110}, 11, 71},
                                {"splash_kavo_gear_04.png", {153, -18}, 35, 95}};
constexpr float kEaseRate = 2.f;

Size visible() {
    return Director::getInstance()->getVisibleSize();
}

}  // namespace

Scene* MainSplash::createScene() {
    return buildScreenScene<MainSplash>();
}

// The title's file name comes from the string table and so depends on the language. A picture used
// by the build steps but missing here would not be decoded ahead.
std::vector<std::string> MainSplash::imagesShown() {
    std::vector<std::string> images = {"splash_kavo_back.png", "splash_kavo_normal.png",
                                       LocalizedString("SplashTitle", "SplashTitle")};
    for (const GearSpec& gear : kGears) images.push_back(gear.image);
    return images;
}

bool MainSplash::init() {
    if (!Layer::init()) return false;
    // The pictures decode on worker threads while the stored data is prepared (at the program's start they
    // were asked for before the window was made, and are not asked for twice).
    Director::getInstance()->prefetchImages(imagesShown());
    // Comes before the settings are read, because on a first start this call writes the initial
    // values.
    StartUp::prepareStoredData();
    playSe_ = SaveData::loadBool(savekey::kPlaySe);
    // Only a request: the name arrives separately, through setRateAppVersion().
    NativeController::getAppVersionName();
    // Has to precede buildTitle() and buildGears(), which would otherwise work with the default
    // scale of 1.
    s_ = UtilitiesView::fitSize1280(1);
    Size win = visible();
    addChild(UtilitiesObject::getBackgroundSprite("splash_kavo_back.png", win.width, win.height),
             kZBackground);
    buildTitle();
    auto* logo = Button::create("splash_kavo_normal.png", "splash_kavo_normal.png", "splash_kavo_normal.png");
    logo->setZoomScale(2);
    logo->setPosition(win.width / 2, win.height / 2);
    logo->setName("logo");
    logo->addTouchEventListener(
        [this](Ref* sender, Button::TouchEventType event) { buttonTouchEventListener(sender, event); });
    // The logo's layer lies below the shadows and the front pieces, so gears and title are drawn
    // over it where they overlap.
    addChild(logo, kZLogo);
    buildGears();
    return true;
}

// Places the title and its shadow at the same point, from the same image. Both stay invisible
// until the Show steps in runTitleAnime(), so nothing flashes up during the scene change.
void MainSplash::buildTitle() {
    Size win = visible();
    const char* image = LocalizedString("SplashTitle", "SplashTitle");
    title_ = UtilitiesObject::createResizeSprite(image, win.width, 200 * s_);
    title_->setPosition(win.width / 2, 0.85f * win.height);
    title_->setVisible(false);
    title_->setName("title");
    addChild(title_, kZFront);
    titleShadow_ = UtilitiesObject::createResizeSprite(image, win.width, 200 * s_);
    titleShadow_->setPosition(win.width / 2, 0.85f * win.height);
    titleShadow_->setColor(UtilitiesColor::textB());
    titleShadow_->setVisible(false);
    addChild(titleShadow_, kZShadow);
}

// Offsets shrink with the screen: at s_ = 0.5 the first gear sits at (-60, -95) from the centre,
// 240 wide, and its shadow at (-64, -99).
void MainSplash::buildGears() {
    Size win = visible();
    Vec2 center(win.width / 2, win.height / 2);
    for (int i = 0; i < 4; ++i) {
        const GearSpec& gear = kGears[i];
        Vec2 at = center + gear.offset * s_;
        gearShadows_[i] = gearShadow(gear.image);
        gearShadows_[i]->setPosition(at - Vec2(8 * s_, 8 * s_));
        gearShadows_[i]->setRotation(gear.startRotation);
        addChild(gearShadows_[i], kZShadow);
        gears_[i] = UtilitiesObject::createResizeSprite(gear.image, 480 * s_, 480 * s_);
        gears_[i]->setPosition(at);
        gears_[i]->setRotation(gear.startRotation);
        gears_[i]->setName("gear");
        addChild(gears_[i], kZFront);
    }
}

// Tinted once instead of given a colour and an opacity: drawn rotated with those, an image takes SDL's software
// renderer about a millisecond each at 540x960, three times as long as the image itself.
Sprite* MainSplash::gearShadow(const std::string& image) {
    Texture* tinted = Director::getInstance()->getTextureCache().addTintedImage(
        image, Color4B(UtilitiesColor::textB(), 128));
    // Without a tinted texture an empty sprite takes its place, so that buildGears() and
    // runGearAnime() can use the pointer unchecked.
    Sprite* shadow = tinted ? Sprite::createWithTexture(tinted) : Sprite::create();
    shadow->setContentSize({480 * s_, 480 * s_});
    return shadow;
}

void MainSplash::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    runTitleAnime();
    runGearAnime();
}

// The title shrinks from 1.2 to full size while fading in, sounds, then drifts for one second by 4
// * s_ on both axes. The scale and fade in that second part are already at their targets, so only
// the move shows. Dropping the last step would leave the touch as the only way to the menu.
void MainSplash::runTitleAnime() {
    Size win = visible();
    title_->setScale(1.2f);
    title_->setOpacity(0);
    title_->runAction(Sequence::create(
        Show::create(),
        EaseOut::create(
            Spawn::create(ScaleTo::create(golden::kMinor, 1), FadeTo::create(golden::kMinor, 255)),
            kEaseRate),
        CallFunc::create([this] { intoAnimeSound(); }),
        EaseOut::create(
            Spawn::create(ScaleTo::create(1, 1), FadeTo::create(1, 255),
                          MoveTo::create(1, {win.width / 2 + 4 * s_, 0.85f * win.height + 4 * s_})),
            kEaseRate),
        CallFunc::create([this] { gotoMainMenu(); })));
    titleShadow_->setScale(1);
    titleShadow_->setOpacity(128);
    // The wait equals the title's first step, so the shadow appears as the drift begins. It moves
    // the opposite way, which leaves the two 8 * s_ apart on each axis, and fades from 128 to 64.
    titleShadow_->runAction(Sequence::create(
        DelayTime::create(golden::kMinor), Show::create(),
        EaseOut::create(
            Spawn::create(ScaleTo::create(1, 1), FadeTo::create(1, 64),
                          MoveTo::create(1, {win.width / 2 - 4 * s_, 0.85f * win.height - 4 * s_})),
            kEaseRate)));
}

void MainSplash::runGearAnime() {
    for (int i = 0; i < 4; ++i) {
        // Each sprite gets an action of its own, since a running action keeps the state of a
        // single target; equal times and angles keep the shadow aligned with its gear.
        for (Sprite* sprite : {gears_[i], gearShadows_[i]})
            sprite->runAction(
                EaseInOut::create(RotateTo::create(kIntroSeconds, kGears[i].endRotation), kEaseRate));
    }
}

void MainSplash::gotoMainMenu() {
    if (leaving_) return;  // the touch and the end of the intro may both ask
    // Set before the screen is opened and not cleared in this class, so a second request does
    // nothing.
    leaving_ = true;
    ScreenCatalog::open(ScreenId::MainMenu);
}

// Reacts to the end of a touch alone; a press that is still held changes nothing.
void MainSplash::buttonTouchEventListener(Ref*, Button::TouchEventType event) {
    if (event == Button::TouchEventType::ENDED) gotoMainMenu();
}

void MainSplash::intoAnimeSound() {
    UtilitiesFunc::playSe("se_star.mp3", playSe_);
}

void MainSplash::setRateAppVersion(const std::string& versionName) {
    SaveData::saveString(savekey::kThisVersion, versionName);
}

// The pending flag falls only after a successful import. Otherwise it stays set, and
// StartUp::prepareStoredData() asks the host for the data again at the next start.
void MainSplash::setVersionSaveDatas(const std::string& saveDatas) {
    if (SqlMgr::getInstance()->importVersionSaveDatas(saveDatas)) SaveData::saveBool(savekey::kImportPending, false);
}
