/*
 * Shows the background themes as a scrolling grid of tiles, lets the player put an opened one into
 * use, and offers a star-paid draw when a locked one is tapped. init loads the saved theme string,
 * current index and star balance into members, from which the grid, its marks and the hidden
 * dialog are then built. A tap travels from buttonThemeEventListener either to chooseTheme, which
 * updates the string, saves it and redraws, or to showThemeDialog. Tiles and marks are found again
 * by node name plus tag, so the grid must exist before a mark is switched.
 */
#include "menus/MainTheme.h"

#include <algorithm>
#include <array>
#include <cmath>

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
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kTitleHeight = 200;
// Height kept free below the grid, in design units. buildGrid subtracts it from the room left
// under the title bar.
constexpr float kBannerBand = 200;
constexpr float kTileSide = 520;
constexpr float kScrollSeconds = golden::kLong;
constexpr float kPopFade = 0.25f;
// Beat of the dialog's motion. Dim layer and panel take two beats (0.25 s); the message, buttons
// and label wait those two and fade in during a third, so opening lasts 0.375 s.
constexpr float kDialogStep = 0.125f;
constexpr float kDialogWidth = 800, kDialogHeight = 640;
constexpr float kMessageHeight = 220, kMessageCenterY = 42;
constexpr float kActionWidth = 420, kActionHeight = 160;
constexpr float kDialogCloseSide = 200;
constexpr uint8_t kDimOpacity = 240;
constexpr const char* kTimeOfDayTile = "theme_btn_background00.png";

// One overlay that addThemeRow lays over a tile. The name must match the one that setThemeChecked,
// setThemeLocked and the tap handler pass to findInGrid.
struct TileMark {
    const char* image;
    const char* name;
};
constexpr TileMark kTileMarks[] = {{"theme_btn_checked.png", "themeChecked"},
                                   {"theme_btn_locked.png", "themeLocked"}};

Label* customLabel(const std::string& text, float fontSize, Size box) {
    Label* label = Label::createWithTTF(text, UtilitiesView::getCustomFont(), fontSize, box,
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    return label;
}

// Guards indexing into the theme string. Indices from storage or from a node's tag may lie outside
// it.
bool inSlots(int index) {
    return index >= 0 && index < savekey::kThemeSlots;
}

/// Opacity 0, then a fade back to full: the tap's answer on a tile or lock.
void fadeBackIn(Node* node) {
    // findInGrid returns null when nothing matches, and its result is passed on to here unchecked.
    if (!node) return;
    // Stopping first keeps the fade of an earlier tap from running alongside the new one.
    node->stopAllActions();
    node->setOpacity(0);
    node->runAction(FadeTo::create(kPopFade, 255));
}

}  // namespace

Scene* MainTheme::createScene() {
    return buildScreenScene<MainTheme>();
}

std::vector<std::string> MainTheme::imagesShown() {
    std::vector<std::string> images = {"btn_close.png", "result_title_star.png", kTimeOfDayTile,
                                       "theme_base.png", "theme_btn_close.png"};
    // Slot 0 is the time-of-day tile, which has its own picture, so there is one theme button
    // fewer than slots and button k belongs to slot k + 1.
    for (int k = 0; k + 1 < savekey::kThemeSlots; ++k) images.push_back(AppFunc::getThemeButton(k));
    for (const TileMark& mark : kTileMarks) images.push_back(mark.image);
    return images;
}

// ---- Theme string rules ----

std::string MainTheme::completeThemeData(std::string data) {
    // Padding only: with thirteen slots "21" gains eleven "0". The size test matters because
    // resize would cut a longer string.
    if (data.size() < static_cast<size_t>(savekey::kThemeSlots)) data.resize(savekey::kThemeSlots, kLocked);
    return data;
}

// Works on a copy and returns it, so the caller must store the result. With previous 0 and chosen
// 2, "2110…" becomes "1120…". An out-of-range chosen still returns the completed string, and
// previous equal to chosen ends in use.
std::string MainTheme::selectThemeData(std::string data, int previous, int chosen) {
    data = completeThemeData(std::move(data));
    if (!inSlots(chosen)) return data;
    if (inSlots(previous)) data[static_cast<size_t>(previous)] = kOpened;
    // A stored theme in use that disagrees with the string must not leave two themes in use.
    for (char& c : data)
        if (c == kInUse) c = kOpened;
    // Written last, since the loop above would turn it back into opened.
    data[static_cast<size_t>(chosen)] = kInUse;
    return data;
}

// The cost itself is enough: 100 stars give kDrawReady, 99 give kDrawShort.
int MainTheme::drawStateOf(int stars) {
    return stars >= kDrawCost ? kDrawReady : kDrawShort;
}

// Turns a row's offset into a share of the scrollable distance, inner - visible. With tile 520,
// gap 80, inner 4280 and visible 1800, theme 7 gives row 2, so 1200 * 100 / 2480, about 48.4.
// Theme 12 gives row 5 and about 121, which is clamped to 100.
float MainTheme::scrollPercentFor(int current, float tile, float gap, float inner, float visible) {
    // Content that fits has nothing to scroll, and the division below would be by zero or by a
    // negative distance.
    if (inner <= visible) return 0;
    // Integer division. Themes 0 and 1 give -1, whose negative percentage is clamped to the top.
    // The row aimed at lies above the theme's own, so the chosen tile appears lower in the window,
    // not at its upper edge.
    int row = current / 2 - 1;
    float percent = std::trunc((tile + gap) * static_cast<float>(row)) * 100.f / (inner - visible);
    return std::clamp(percent, 0.f, 100.f);
}

// ---- Layout ----

MainTheme::TitleBar MainTheme::addTitleBar(Node* layer, const char* titleKey, int stars, int z,
                                           std::function<void(Ref*)> onClose) {
    Size size = Director::getInstance()->getVisibleSize();
    float s = UtilitiesView::fitSize1280(1);
    // Everything in the bar is placed down from this line, which leaves out the inset at the top
    // of the screen.
    float top = size.height - UtilitiesView::iPhoneX_top_height();
    float titleY = top - kTitleHeight / 2 * s;

    Sprite* bar =
        UtilitiesObject::createResizeSprite(UtilitiesColor::pink_normal(), size.width, kTitleHeight * s);
    bar->setPosition(size.width / 2, titleY);
    bar->setOpacity(255);  // opaque: white titles on the half-transparent bar read badly over light skies
    layer->addChild(bar, z);

    Label* title =
        customLabel(LocalizedString(titleKey, titleKey), 80 * s, {size.width - 80 * s, kTitleHeight * s});
    title->setPosition(size.width / 2, titleY);
    title->setName("title");
    layer->addChild(title, z);

    MenuItem* close = UtilitiesObject::createMenuItemSprite("btn_close.png", kTitleHeight * s,
                                                            kTitleHeight * s, std::move(onClose));
    close->setPosition(kTitleHeight / 2 * s, titleY);
    close->setName("close");
    layer->addChild(Menu::createWithItems({close}), z);

    float starY = top - kTitleHeight * golden::kMinor * s;
    Sprite* icon =
        UtilitiesObject::createResizeSprite("result_title_star.png", kTitleHeight * s, kTitleHeight * s);
    icon->setPosition(size.width - kTitleHeight / 2 * s, starY);
    icon->setName("starIcon");
    layer->addChild(icon, z);

    Label* count = Label::createWithTTF(std::to_string(stars), UtilitiesView::getNumberFont(), 48 * s,
                                        {kTitleHeight * s, kTitleHeight * s}, TextHAlignment::CENTER,
                                        TextVAlignment::CENTER);
    count->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    // The number sits a third of the bar height below the star's centre, over its lower part.
    count->setPosition(size.width - kTitleHeight / 2 * s, starY - kTitleHeight * 0.333f * s);
    count->setName("starCount");
    layer->addChild(count, z);
    // The nodes are already children of the layer; the caller gets plain pointers for later use,
    // as init does with starCount.
    return {close, icon, count};
}

// The order matters: loadState supplies the size, scale, string and balance that the later steps
// read, and buildGrid must create the marks before setThemeChecked and setThemeLocked look them
// up.
bool MainTheme::init() {
    if (!Layer::init()) return false;
    loadState();
    background_ = UtilitiesObject::getBackgroundSprite(size_.width, size_.height);
    addChild(background_, kZBackground);
    starCount_ = addTitleBar(this, "InfoThemeTitle", stars_, kZTitle, [this](Ref* sender) {
                     pushMenuCloseCallback(sender);
                 }).starCount;
    buildGrid();
    setThemeChecked();
    setThemeLocked();
    addGetThemeView();
    registerBackKey();
    return true;
}

void MainTheme::loadState() {
    size_ = Director::getInstance()->getVisibleSize();
    s_ = UtilitiesView::fitSize1280(1);
    std::string stored = SaveData::loadString(savekey::kThemeData);
    themeData_ = completeThemeData(stored);
    // A string of an older version with fewer themes is stored completed, once.
    if (themeData_ != stored) SaveData::saveString(savekey::kThemeData, themeData_);
    // Taken as stored, without a range test. selectThemeData checks it before indexing, and
    // scrollPercentFor clamps what comes of it.
    current_ = SaveData::loadInt(savekey::kThemeCurrent);
    stars_ = SaveData::loadInt(savekey::kAllStars);
    // Decided once here. The dialog's texts, its button picture and the button's action all follow
    // this value, so they agree with each other for the layer's lifetime.
    drawState_ = drawStateOf(stars_);
}

void MainTheme::buildGrid() {
    tile_ = kTileSide * s_;
    // Two tiles and three equal gaps fill the width: 1280 wide with tiles of 520 leaves gaps of
    // 80.
    gap_ = (size_.width - 2 * tile_) / 3;
    // Seven rows, the single time-of-day tile and six pairs, with a gap above, below and between
    // them: 7 * 520 + 8 * 80 = 4280.
    inner_ = 7 * tile_ + 8 * gap_;
    float top = size_.height - UtilitiesView::iPhoneX_top_height() - kTitleHeight * s_;
    float available = top - kBannerBand * s_ - UtilitiesView::iPhoneX_bottom_height();
    // The window is no taller than its content, so on a tall screen the spare room stays below the
    // grid.
    visible_ = std::min(available, inner_);

    grid_ = ScrollView::create();
    grid_->setContentSize({size_.width, visible_});
    grid_->setInnerContainerSize({size_.width, inner_});
    // Measured from the lower edge, so the grid hangs directly under the title bar whatever its
    // height.
    grid_->setPosition(0, top - visible_);
    grid_->setName("themeGrid");
    addChild(grid_, kZTile);

    addThemeRow(0, kTimeOfDayTile, size_.width / 2, inner_ - gap_ - tile_ / 2);
    // Distance of a pair's tile centres from the middle. With tile 520 and gap 80 it is 300, which
    // puts the centres at 340 and 940 in a width of 1280.
    float half = (tile_ + gap_) / 2;
    for (int i = 1; i < savekey::kThemeSlots; ++i) {
        int k = i - 1, row = k / 2;
        float x = size_.width / 2 + (k % 2 == 0 ? -half : half);
        // y grows upwards from the bottom of the inner container. With the sizes above, row 0 lies
        // at 4280 - 160 - 780 = 3340 and row 5 at 4280 - 560 - 3380 = 340, one gap plus half a
        // tile above the bottom.
        float y = inner_ - gap_ * static_cast<float>(row + 2) - tile_ * (static_cast<float>(row) + 1.5f);
        addThemeRow(i, AppFunc::getThemeButton(k), x, y);
    }
}

void MainTheme::addThemeRow(int index, const std::string& image, float x, float y) {
    Node* container = grid_->getInnerContainer();
    Button* button = Button::create(image);
    button->setScale9Enabled(true);
    button->setContentSize({tile_, tile_});
    // The tag carries the theme index. The touch handler reads it back from the sender, and
    // findInGrid matches it on tile and marks alike.
    button->setTag(index);
    button->setName("themeTile");
    button->setPosition(x, y);
    button->addTouchEventListener(
        [this](Ref* sender, Button::TouchEventType type) { buttonThemeEventListener(sender, type); });
    container->addChild(button, kZTile);

    // Each tile gets both marks, whatever its state; setThemeChecked and setThemeLocked then
    // decide which are visible. They are added after the button at the same z, so they draw over
    // it.
    for (const TileMark& part : kTileMarks) {
        Sprite* mark = UtilitiesObject::createResizeSprite(part.image, tile_, tile_);
        mark->setPosition(x, y);
        mark->setTag(index);
        mark->setName(part.name);
        container->addChild(mark, kZTile);
    }
}

// Tile, check mark and lock of a theme share one tag, so the name is needed to tell them apart.
// Returns null when no child matches both.
Node* MainTheme::findInGrid(const std::string& name, int index) const {
    for (Node* child : grid_->getInnerContainer()->getChildren())
        if (child->getTag() == index && child->getName() == name) return child;
    return nullptr;
}

// Needs a mark for each slot, because the lookup is not tested for null, and a string of at least
// kThemeSlots characters, which completeThemeData provides.
void MainTheme::setThemeChecked() {
    for (int i = 0; i < savekey::kThemeSlots; ++i)
        findInGrid("themeChecked", i)->setVisible(themeData_[static_cast<size_t>(i)] == kInUse);
}

void MainTheme::setThemeLocked() {
    for (int i = 0; i < savekey::kThemeSlots; ++i)
        findInGrid("themeLocked", i)->setVisible(themeData_[static_cast<size_t>(i)] == kLocked);
}

void MainTheme::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

// ---- Entry, close and tiles ----

void MainTheme::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    toCurrentTheme();
}

void MainTheme::toCurrentTheme() {
    grid_->scrollToPercentVertical(scrollPercentFor(current_, tile_, gap_, inner_, visible_), kScrollSeconds,
                                   true);
}

void MainTheme::onKeyReleased(KeyCode code, Event*) {
    if (backkey::isBack(code)) pushMenuCloseCallback(nullptr);
}

void MainTheme::pushMenuCloseCallback(Ref*) {
    ScreenCatalog::open(ScreenId::Help);
}

void MainTheme::buttonThemeEventListener(Ref* sender, Button::TouchEventType type) {
    // The dimming layer is a plain sprite, so the tiles beneath can still report touches. They are
    // ignored while it is visible, which includes the closing fade.
    if (type != Button::TouchEventType::ENDED || !sender || isThemeDialogShown()) return;
    int index = static_cast<Node*>(sender)->getTag();
    if (!inSlots(index)) return;
    if (themeData_[static_cast<size_t>(index)] == kLocked) {
        popupThemeAnime(findInGrid("themeLocked", index));
        showThemeDialog(true);
    } else {
        // Also reached by tapping the theme already in use, which leaves the string as it was and
        // repeats the fade.
        chooseTheme(index);
    }
}

void MainTheme::chooseTheme(int index) {
    // Must run before current_ is overwritten, since the old index is passed as the theme to
    // release.
    themeData_ = selectThemeData(themeData_, current_, index);
    current_ = index;
    SaveData::saveInt(savekey::kThemeCurrent, current_);
    SaveData::saveString(savekey::kThemeData, themeData_);
    // Comes after both saves: the request for the new background passes just the screen size, not
    // the chosen index.
    replaceBackground();
    setThemeChecked();
    popupButtonAnime(findInGrid("themeTile", index));
}

void MainTheme::replaceBackground() {
    background_->removeFromParent();
    background_ = UtilitiesObject::getBackgroundSprite(size_.width, size_.height);
    // Although added last, it stays behind the tiles because of its z value.
    addChild(background_, kZBackground);
}

void MainTheme::popupButtonAnime(Node* button) {
    fadeBackIn(button);
}

void MainTheme::popupThemeAnime(Node* sprite) {
    fadeBackIn(sprite);
}

// ---- Roulette dialog ----

void MainTheme::addGetThemeView() {
    // The dialog's parts are direct children of the layer at z 100 to 104, above the grid and
    // below the title bar at 201, so the bar and its close button are not dimmed.
    float cx = size_.width / 2, cy = size_.height / 2;
    bool ready = drawState_ == kDrawReady;

    dim_ = UtilitiesObject::createResizeSprite(UtilitiesColor::base(), size_.width, size_.height);
    dim_->setPosition(cx, cy);
    dim_->setName("themeDim");
    addChild(dim_, 100);

    panel_ = UtilitiesObject::createResizeSprite("theme_base.png", kDialogWidth * s_, kDialogHeight * s_);
    panel_->setPosition(cx, cy);
    panel_->setName("themePanel");
    addChild(panel_, 101);

    // With 30 stars the text for a short balance receives 70, the number still missing, and 100,
    // the cost.
    std::string message = ready ? LocalizedString("ThemeInfoBackStar", "ThemeInfoBackStar")
                                : formatLocalized("ThemeInfoNoneStar", kDrawCost - stars_, kDrawCost);
    // The message keeps between the close button in the panel's corner and the action button, shrinking
    // where a language needs more lines than that room holds.
    message_ = customLabel(message, 64 * s_, {kDialogWidth * 0.95f * s_, kMessageHeight * s_});
    message_->setShrinkToFit(40 * s_);
    message_->setPosition(cx, cy + kMessageCenterY * s_);
    message_->setName("themeMessage");
    addChild(message_, 102);

    // The button exists in both draw states; its callback decides between opening the roulette and
    // pointing at the shortage.
    action_ = UtilitiesObject::createMenuItemSprite(
        ready ? "theme_btn_dialog.png" : "theme_btn_dialog_none.png", kActionWidth * s_, kActionHeight * s_,
        [this](Ref* sender) { pushMenuGetThemeCallback(sender); });
    action_->setPosition(cx, cy - 160 * s_);
    action_->setName("themeAction");
    addChild(Menu::createWithItems({action_}), 103);

    std::string label = ready ? LocalizedString("ThemeButtonBackStar", "ThemeButtonBackStar")
                              : formatLocalized("ThemeButtonNoneStar", kDrawCost);
    actionLabel_ = customLabel(label, 64 * s_, {kActionWidth * 0.95f * s_, kActionHeight * s_});
    actionLabel_->setPosition(cx, cy - 160 * s_);
    actionLabel_->setName("themeActionLabel");
    addChild(actionLabel_, 103);

    float corner = kDialogCloseSide * 0.667f;
    dialogClose_ = UtilitiesObject::createMenuItemSprite(
        "theme_btn_close.png", kDialogCloseSide * s_, kDialogCloseSide * s_,
        [this](Ref* sender) { pushMenuGetCloseCallback(sender); });
    // Sets the button so that it juts out over the panel's corner. Its centre is about 333 right
    // of the middle, so its edge reaches 433 where the panel ends at 400.
    dialogClose_->setPosition(cx + (kDialogWidth - corner) / 2 * s_, cy + (kDialogHeight - corner) / 2 * s_);
    dialogClose_->setName("themeDialogClose");
    addChild(Menu::createWithItems({dialogClose_}), 104);

    // Hidden at first; the Show step in the opening actions brings each part up.
    for (Node* part : dialogParts()) part->setVisible(false);
}

std::array<Node*, 6> MainTheme::dialogParts() const {
    return {dim_, panel_, message_, action_, actionLabel_, dialogClose_};
}

bool MainTheme::isThemeDialogShown() const {
    return dim_ && dim_->isVisible();
}

void MainTheme::showThemeDialog(bool show) {
    // A leftover Hide from an unfinished closing would otherwise make a reopened dialog vanish,
    // and two fades would pull at the same opacity.
    for (Node* part : dialogParts()) part->stopAllActions();
    if (show) {
        dim_->setOpacity(0);
        dim_->runAction(Sequence::create(Show::create(), FadeTo::create(2 * kDialogStep, kDimOpacity)));
        // A motion stopped midway can leave the panel enlarged, so the pop starts from scale 1
        // again.
        panel_->setScale(1);
        panel_->setOpacity(0);
        panel_->runAction(Sequence::create(
            Show::create(),
            Spawn::create(FadeTo::create(kDialogStep, 128), ScaleTo::create(kDialogStep, 1.05f)),
            Spawn::create(FadeTo::create(kDialogStep, 255), ScaleTo::create(kDialogStep, 1.0f))));
        showDialogPart(message_, false);
        showDialogPart(action_, true);
        showDialogPart(actionLabel_, false);
        showDialogPart(dialogClose_, false);
    } else {
        // Hide comes at the end of the fade, so isThemeDialogShown stays true for the 0.25 s of
        // closing.
        dim_->runAction(Sequence::create(FadeTo::create(2 * kDialogStep, 0), Hide::create()));
        panel_->runAction(Sequence::create(
            Spawn::create(FadeTo::create(kDialogStep, 128), ScaleTo::create(kDialogStep, 1.05f)),
            Spawn::create(FadeTo::create(kDialogStep, 0), ScaleTo::create(kDialogStep, 1.0f)),
            Hide::create()));
        hideDialogPart(message_);
        hideDialogPart(action_);
        hideDialogPart(actionLabel_);
        hideDialogPart(dialogClose_);
    }
}

// Waits until the panel has settled before fading the part in. Opacity is zeroed at once so that
// Show does not flash it at full strength.
void MainTheme::showDialogPart(Node* part, bool moves) {
    part->setOpacity(0);
    FiniteTimeAction* fade = FadeTo::create(kDialogStep, 255);
    if (moves) fade = Spawn::create(fade, MoveTo::create(kDialogStep, part->getPosition()));
    part->runAction(Sequence::create(DelayTime::create(2 * kDialogStep), Show::create(), fade));
}

// Takes one beat, so the contents are gone while the panel is still fading.
void MainTheme::hideDialogPart(Node* part) {
    part->runAction(Sequence::create(FadeTo::create(kDialogStep, 0), Hide::create()));
}

void MainTheme::pushMenuGetThemeCallback(Ref*) {
    if (drawState_ == kDrawReady) {
        ScreenCatalog::open(ScreenId::GetTheme);
        return;
    }
    // With too few stars the dialog stays open, and the balance and the message pop to draw the
    // eye to the shortage.
    UtilitiesView::popupOnAnime(starCount_);
    UtilitiesView::popupOnAnime(message_, 1.05f);
}

void MainTheme::pushMenuGetCloseCallback(Ref*) {
    showThemeDialog(false);
}
