/*
 * Runs a draw among the locked themes. init() reads the save into members and builds the nodes
 * from them, and the phase then decides what the action button does: nothing while waiting, a paid
 * stop while spinning, the claim once stopped. The flipping is a chain of one-shot delays that
 * each schedule the next, so leaving the spinning phase ends it. Candidates and saved values are
 * theme numbers, while the tile uses theme - 1. The cost is saved at the stop and the theme at the
 * claim.
 */
#include "menus/MainGetTheme.h"

#include "core/AppFunc.h"
#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "core/ScreenCatalog.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "menus/MainTheme.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kTileSide = 520;
constexpr float kActionWidth = 420, kActionHeight = 160;
constexpr float kRaySide = 800;
// In seconds. A ray grows for kRayGrow, then lives for kRayTurn twice: once at full opacity, once
// fading out.
constexpr float kRayGrow = 2.f, kRayTurn = golden::kPhi;

}  // namespace

Scene* MainGetTheme::createScene() {
    return buildScreenScene<MainGetTheme>();
}

std::vector<int> MainGetTheme::lockedThemes(const std::string& themeData) {
    std::vector<int> locked;
    // Both bounds are needed: a short string yields fewer entries, and characters past the last
    // slot are ignored. Locked characters at 2 and 5 give {2, 5}.
    for (int i = 0; i < savekey::kThemeSlots && i < static_cast<int>(themeData.size()); ++i)
        if (themeData[static_cast<size_t>(i)] == MainTheme::kLocked) locked.push_back(i);
    return locked;
}

bool MainGetTheme::init() {
    if (!Layer::init()) return false;
    // Comes first because every builder below reads the size, scale, balance or candidates it
    // sets.
    loadState();
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBack);
    MainTheme::TitleBar bar = MainTheme::addTitleBar(this, "GetThemeTitle", stars_, kZTitle,
                                                     [this](Ref* sender) { pushMenuCloseCallback(sender); });
    starIcon_ = bar.starIcon;
    starCount_ = bar.starCount;
    buildTile();
    buildActionButton();
    return true;
}

void MainGetTheme::loadState() {
    size_ = Director::getInstance()->getVisibleSize();
    s_ = UtilitiesView::fitSize1280(1);
    effectsOn_ = SaveData::loadBool(savekey::kPlaySe);
    stars_ = SaveData::loadInt(savekey::kAllStars);
    themeData_ = MainTheme::completeThemeData(SaveData::loadString(savekey::kThemeData));
    // Taken from the completed string, the same one that claimPrize() later updates and saves.
    candidates_ = lockedThemes(themeData_);
    cursor_ = 0;
    phase_ = kPhaseWaiting;
}

void MainGetTheme::buildTile() {
    // This already uses up the first candidate, so the first flip shows the second. With
    // candidates {3, 5} the tile opens on index 2 and flips to 4.
    int index = getNextBackgroundIndex();
    // With every theme opened there is nothing to win: the tile stays empty.
    std::string image = index >= 0 ? AppFunc::getThemeButton(index) : std::string();
    tile_ = UtilitiesObject::createResizeSprite(image, kTileSide * s_, kTileSide * s_);
    tile_->setPosition(size_.width / 2, size_.height / 2);
    tile_->setName("rouletteTile");
    tile_->setVisible(index >= 0);
    addChild(tile_, kZFront);
}

void MainGetTheme::buildActionButton() {
    // (520 / 2 + 160) * s_ = 420 * s_ below the screen centre. The label is a separate node at the
    // same point, so its text can change without touching the button.
    Vec2 at(size_.width / 2, size_.height / 2 - (kTileSide / 2 + kActionHeight) * s_);
    MenuItem* button =
        UtilitiesObject::createMenuItemSprite("theme_btn_dialog.png", kActionWidth * s_, kActionHeight * s_,
                                              [this](Ref* sender) { pushMenuGetThemeCallback(sender); });
    button->setPosition(at);
    button->setName("rouletteAction");
    addChild(Menu::createWithItems({button}), kZFront);

    actionLabel_ = Label::createWithTTF(
        formatLocalized("GetThemeButtonStop", MainTheme::kDrawCost), UtilitiesView::getCustomFont(), 64 * s_,
        {kActionWidth * 0.95f * s_, kActionHeight * s_}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    actionLabel_->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    actionLabel_->setPosition(at);
    actionLabel_->setName("rouletteActionLabel");
    addChild(actionLabel_, kZFront);
}

// ---- Spinning ----

int MainGetTheme::getNextBackgroundIndex() {
    if (candidates_.empty()) return shownTheme_ = -1;
    // The cursor may equal the size after the last candidate, and the remainder wraps it: with
    // three candidates, cursor 3 reads entry 0 and becomes 1.
    size_t i = cursor_ % candidates_.size();
    cursor_ = i + 1;
    shownTheme_ = candidates_[i] - 1;
    return shownTheme_;
}

void MainGetTheme::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    phase_ = kPhaseSpinning;
    changeBackgroundAnime();
}

void MainGetTheme::changeBackgroundAnime() {
    // Runs once rather than repeating, so each flip gets a fresh random delay.
    runAction(Sequence::create(DelayTime::create(UtilitiesFunc::fRandom(0.05f, 0.1f)),
                               CallFunc::create([this] { changeBackground(); })));
}

void MainGetTheme::changeBackground() {
    // A change scheduled before the stop still arrives once afterwards. Returning here keeps
    // shownTheme_ on the prize that was paid for and schedules nothing more.
    if (phase_ != kPhaseSpinning) return;
    int index = getNextBackgroundIndex();
    if (index >= 0) UtilitiesObject::replaceSprite(tile_, AppFunc::getThemeButton(index));
    changeBackgroundAnime();
}

// ---- Stop and claim ----

void MainGetTheme::pushMenuGetThemeCallback(Ref*) {
    if (phase_ == kPhaseSpinning) {
        stopSpin();
    } else if (phase_ == kPhaseStopped) {
        claimPrize();
    }
}

void MainGetTheme::stopSpin() {
    // Nothing to win, or not enough stars for a draw: the spin goes on and nothing is spent.
    if (shownTheme_ < 0 || stars_ < MainTheme::kDrawCost) return;
    // Freezes shownTheme_, and sends the next tap to claimPrize() so that a draw is charged once.
    phase_ = kPhaseStopped;
    UtilitiesFunc::playSe("se_star.mp3", effectsOn_);
    stars_ -= MainTheme::kDrawCost;
    SaveData::saveInt(savekey::kAllStars, stars_);
    starCount_->setString(std::to_string(stars_));
    UtilitiesView::popupOnAnime(starIcon_);
    UtilitiesView::popupOnAnime(starCount_);
    actionLabel_->setString(LocalizedString("GetThemeButtonSelectNew", "GetThemeButtonSelectNew"));
    UtilitiesView::popupOnAnime(actionLabel_);
    UtilitiesView::popupOnAnime(tile_);
    showBoomLight(tile_->getPosition());
}

void MainGetTheme::claimPrize() {
    int won = shownTheme_ + 1;
    // The theme in use is read before the next line overwrites it, since selectThemeData() takes
    // both the old and the new one.
    themeData_ = MainTheme::selectThemeData(themeData_, SaveData::loadInt(savekey::kThemeCurrent), won);
    SaveData::saveInt(savekey::kThemeCurrent, won);
    SaveData::saveString(savekey::kThemeData, themeData_);
    pushMenuCloseCallback(nullptr);
}

void MainGetTheme::pushMenuCloseCallback(Ref*) {
    ScreenCatalog::open(ScreenId::Theme);
}

void MainGetTheme::showBoomLight(Vec2 position) {
    for (int i = 0; i < kRayCount; ++i) {
        auto start = static_cast<float>(UtilitiesFunc::iRandom(0, 360));
        auto sweep = static_cast<float>(UtilitiesFunc::iRandom(-90, 90));
        Sprite* ray = UtilitiesObject::createResizeSprite("boom_light.png", kRaySide * s_, kRaySide * s_);
        ray->setOpacity(0);
        ray->setScale(0.25f);
        ray->setRotation(start);
        ray->setPosition(position);
        ray->setName("boomLight");
        addChild(ray, kZBack);
        // The sweep is split into equal thirds, one for each stage. With start 90 and sweep 60 the
        // ray reaches 110 while growing, 130 at full opacity and 150 as it fades, then removes
        // itself from the layer.
        ray->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(kRayGrow, golden::kLong), FadeTo::create(kRayGrow, 255),
                          RotateTo::create(kRayGrow, start + sweep / 3)),
            RotateTo::create(kRayTurn, start + 2 * sweep / 3),
            Spawn::create(FadeTo::create(kRayTurn, 0), RotateTo::create(kRayTurn, start + sweep)),
            RemoveSelf::create()));
    }
}
