/*
 * Builds a scrolling list from two constant tables, one of options and one of help topics, and
 * carries out the action of a tapped option. A row's table index is also its node tag, its slot in
 * optionRows_ and the value the tap handler switches on, so the tables and the row constants must
 * keep the same order. init() loads the saved values first, then builds the list, which fills the
 * row and label pointers that the badges and the reminder text need. Tapping the reminder row
 * changes a saved setting in place; the other options open something else or show a notice.
 */
#include "menus/MainHelp.h"

#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "core/ScreenCatalog.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "hub/VantuUtilities.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/ShareScreen.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// Also the height of the title bar and the side of the icons and the close button. Like the font
// and badge sizes below, it is multiplied by s_ where it is used.
constexpr float kRowHeight = 200;
constexpr int kListRows = MainHelp::kOptionRowCount + MainHelp::kHelpRowCount;
constexpr float kTitleFont = 56, kTextFont = 44, kBarTitleFont = 80;
constexpr float kBadgeSize = 64;
// Between a row's icon and its texts.
constexpr float kIconGap = 16;
// Shared by rowLabel() and setAlarmAnime(), so the reminder text fades back to the opacity of its
// neighbours.
constexpr uint8_t kRowTextOpacity = 128;
constexpr uint8_t kHeaderBackOpacity = 16;
constexpr float kEaseRate = 2.f;

// The icon is an image file name; title and text are localisation keys, not display text. An empty
// string means the row has none.
struct RowEntry {
    const char* icon;
    const char* title;
    const char* text;
};

// Index = row index; the headers have neither icon nor text.
constexpr RowEntry kOptionRows[] = {
    {"", "InfoOptionTitle", ""},
    {"help_btn_alarm.png", "InfoNotificationTitle", ""},
    {"help_btn_theme.png", "InfoThemeTitle", "InfoThemeCont"},
    {"help_btn_vantu.png", "InfoVantuTitle", "InfoVantuCont"},
    {"help_btn_share.png", "InfoAppShareTitle", "InfoAppShareCont"},
    {"help_btn_rate.png", "InfoRateTitle", "InfoAppRateCont"},
    {"help_btn_other_googleplay.png", "InfoDevTitle", "InfoDevCont"},
};
// Entry 0 must stay the header, because addHelpRow() treats index 0 as one.
constexpr RowEntry kHelpRows[] = {
    {"", "InfoHelpTitle", ""},
    {"help_btn_game01.png", "InfoHelpTitle01", "InfoHelpCont01"},
    {"help_btn_game02.png", "InfoHelpTitle02", "InfoHelpCont02"},
    {"help_btn_game03.png", "InfoHelpTitle03", "InfoHelpCont03"},
    {"help_btn_game04.png", "InfoHelpTitle04", "InfoHelpCont04"},
    {"help_btn_game05.png", "InfoHelpTitle05", "InfoHelpCont05"},
    {"help_btn_game06.png", "InfoHelpTitle06", "InfoHelpCont06"},
    {"help_btn_game_all.png", "InfoHelpTitle07", "InfoHelpCont07"},
};
// The counts drive both the row loops and the height of the list, so a table that grows without
// its count stops the build instead of losing rows.
static_assert(std::size(kOptionRows) == MainHelp::kOptionRowCount);
static_assert(std::size(kHelpRows) == MainHelp::kHelpRowCount);

// N is deduced from the table, so the bound follows its length. An index outside it gives nullptr,
// which the getters below turn into an empty string.
template <size_t N>
const RowEntry* rowAt(const RowEntry (&rows)[N], int index) {
    return (index >= 0 && index < static_cast<int>(N)) ? &rows[index] : nullptr;
}

std::string localizedText(const std::string& key) {
    // An empty key is returned as it is, without a lookup; the reminder row relies on this to
    // start with a blank text.
    return key.empty() ? key : std::string(LocalizedString(key.c_str(), key.c_str()));
}

}  // namespace

Scene* MainHelp::createScene() {
    return buildScreenScene<MainHelp>();
}

std::vector<std::string> MainHelp::imagesShown() {
    std::vector<std::string> images = {"btn_close.png", "help_btn_row_arraw_on.png", "help_btn_row_arraw_off.png"};
    // Walks the tables the rows are built from, so a new row's icon is included without a change
    // here. Headers have an empty icon name and are skipped.
    for (const RowEntry& row : kOptionRows)
        if (*row.icon) images.push_back(row.icon);
    for (const RowEntry& row : kHelpRows)
        if (*row.icon) images.push_back(row.icon);
    return images;
}

// ---- Tables ----

std::string MainHelp::getOptionIconPng(int index) {
    const RowEntry* row = rowAt(kOptionRows, index);
    return row ? row->icon : "";
}

std::string MainHelp::getOptionTitleText(int index) {
    // Returns the key; addHeader() and addRowTexts() translate it when they create the label.
    const RowEntry* row = rowAt(kOptionRows, index);
    return row ? row->title : "";
}

std::string MainHelp::getOptionInfoText(int index) {
    const RowEntry* row = rowAt(kOptionRows, index);
    return row ? row->text : "";
}

std::string MainHelp::getHelpIconPng(int index) {
    const RowEntry* row = rowAt(kHelpRows, index);
    return row ? row->icon : "";
}

std::string MainHelp::getHelpTitleText(int index) {
    const RowEntry* row = rowAt(kHelpRows, index);
    return row ? row->title : "";
}

std::string MainHelp::getHelpInfoText(int index) {
    const RowEntry* row = rowAt(kHelpRows, index);
    return row ? row->text : "";
}

// ---- Layout ----

bool MainHelp::init() {
    if (!Layer::init()) return false;
    // Must run before any builder: they all use size_ and s_, and the badges use clearCount_.
    loadState();
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);
    buildTitleBar();
    // Fills optionRows_ and alarmLabel_. Run earlier, buildBadges() and setAlarmLabel() would find
    // null pointers and quietly do nothing.
    buildList();
    buildBadges();
    setAlarmLabel();
    registerBackKey();
    return true;
}

void MainHelp::loadState() {
    size_ = Director::getInstance()->getVisibleSize();
    s_ = UtilitiesView::fitSize1280(1);
    // Makes buildList() leave room for the banner at the bottom.
    bannerShown_ = true;
    alarmDays_ = SaveData::loadInt(savekey::kOptionAlarm);
    shareText_ = UtilitiesFunc::getGameShareMessage();
    clearCount_ = SaveData::loadInt(savekey::kGameClearCount);
}

float MainHelp::titleY() const {
    // The centre of the bar, half a row below the top inset. With height 1280, no inset and s_ = 1
    // this is 1180, and the bar's lower edge is at 1080, where the list starts.
    return size_.height - UtilitiesView::iPhoneX_top_height() - kRowHeight / 2 * s_;
}

void MainHelp::buildTitleBar() {
    float w = size_.width, y = titleY();
    Sprite* bar =
        UtilitiesObject::createColorRectSprite(UtilitiesColor::pink_normal(), w, kRowHeight * s_, w / 2, y);
    // Opaque: white titles on the half-transparent bar fell below a readable contrast over light skies.
    bar->setOpacity(255);
    bar->setName("titleBar");
    addChild(bar, kZTitle);

    Label* title =
        Label::createWithTTF(localizedText("InfoTitle"), UtilitiesView::getCustomFont(), kBarTitleFont * s_,
                             {w - 80 * s_, kRowHeight * s_}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    title->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    title->setPosition(w / 2, y);
    title->setName("title");
    addChild(title, kZTitle);

    MenuItem* close =
        UtilitiesObject::createMenuItemSprite("btn_close.png", kRowHeight * s_, kRowHeight * s_,
                                              [this](Ref* sender) { pushMenuCloseCallback(sender); });
    close->setPosition(kRowHeight / 2 * s_, y);
    close->setName("close");
    addChild(Menu::createWithItems({close}), kZTitle);
}

void MainHelp::buildList() {
    float w = size_.width, row = kRowHeight * s_;
    // The height of all the rows together: 15 rows of 200 make 3000 at s_ = 1.
    float q = kListRows * row;
    float top = size_.height - UtilitiesView::iPhoneX_top_height() - row;
    float available =
        top - UtilitiesView::iPhoneX_bottom_height() - UtilitiesView::bannerAdHeight(bannerShown_);
    // The viewport never exceeds its content, so on a very tall screen the list ends with its last
    // row. With top 1080, no bottom inset and a banner of 100, 980 is visible and the list sits at
    // y = 100.
    float visible = std::min(available, q);

    list_ = ScrollView::create();
    list_->setBounceEnabled(true);
    list_->setContentSize({w, visible});
    list_->setInnerContainerSize({w, q});
    list_->setPosition(0, top - visible);
    list_->setName("list");
    addChild(list_, kZRow);

    // y grows upwards, so row i has its lower edge at q - row * (i + 1). With q = 3000 and rows of
    // 200, the option rows run from 2800 down to 1600, and the help rows continue from 1400 to 0.
    for (int i = 0; i < kOptionRowCount; ++i)
        addOptionRow(i, getOptionIconPng(i), getOptionTitleText(i), getOptionInfoText(i), 0,
                     q - row * (i + 1));
    for (int i = 0; i < kHelpRowCount; ++i)
        addHelpRow(i, getHelpIconPng(i), getHelpTitleText(i), getHelpInfoText(i), 0,
                   q - row * (i + 1 + kOptionRowCount));
    // Zero percent is the top, so the screen opens on the options header.
    list_->jumpToPercentVertical(0);
}

Node* MainHelp::addRow(float x, float y) {
    Node* row = Node::create();
    // Anchored at the lower left corner, so x and y place that corner and the children are laid
    // out from it.
    row->setAnchorPoint({0, 0});
    row->setContentSize({size_.width, kRowHeight * s_});
    row->setPosition(x, y);
    DrawNode* separator = DrawNode::create();
    separator->drawSegment({size_.width * 0.025f, 0}, {size_.width * 0.975f, 0}, 0.5f * s_,
                           Color4F(0.5f, 0.5f, 0.5f, 0.25f));
    // Within a row, 0 holds the button or header tint, 1 this line, 2 the icon and texts, and 3
    // and 4 the badge and its number.
    row->addChild(separator, 1);
    // Goes into the inner container, not the list itself, so that the row scrolls with the
    // content.
    list_->getInnerContainer()->addChild(row, kZRow);
    return row;
}

Label* MainHelp::rowLabel(const std::string& text, float fontSize, TextHAlignment hAlign) const {
    // The box covers a whole row and is positioned by its centre, which is why callers add half
    // the width to the left edge they want. The caller also names the label and adds it to a row.
    Label* label = Label::createWithTTF(text, UtilitiesView::getCustomFont(), fontSize * s_,
                                        {size_.width, kRowHeight * s_}, hAlign, TextVAlignment::CENTER);
    label->setTextColor(Color4B(UtilitiesColor::info(), 255));
    label->setOpacity(kRowTextOpacity);
    return label;
}

void MainHelp::addHeader(Node* row, const std::string& title) {
    float w = size_.width, h = kRowHeight * s_;
    Sprite* back = UtilitiesObject::createColorRectSprite(UtilitiesColor::pink_normal(), w, h, w / 2, h / 2);
    back->setOpacity(kHeaderBackOpacity);
    row->addChild(back, 0);
    Label* label = rowLabel(localizedText(title), kTitleFont, TextHAlignment::CENTER);
    label->setPosition(w / 2, h / 2);
    label->setName("sectionHeader");
    row->addChild(label, 2);
}

void MainHelp::addRowTexts(Node* row, const std::string& icon, const std::string& title,
                           const std::string& text, const std::string& namePrefix) {
    float w = size_.width, h = kRowHeight * s_;
    Sprite* image = UtilitiesObject::createResizeSprite(icon, h, h);
    image->setPosition(h / 2, h / 2);
    // The prefix keeps option and help nodes apart by name. addOptionRow() looks up "optionText",
    // so the suffixes matter too.
    image->setName(namePrefix + "Icon");
    row->addChild(image, 2);
    // Boxes as wide as the row, shifted right, so every text starts one row height from the left edge and a
    // little more, clear of the icon's art, which fills its box.
    float left = h + kIconGap * s_;
    Label* titleLabel = rowLabel(localizedText(title), kTitleFont, TextHAlignment::LEFT);
    // With w = 720, h = 200 and s_ = 1, left is 216 and the box centre 576, so the text starts at
    // x = 216. The title is centred at y = 144 and the text below it at about 67.
    titleLabel->setPosition(w / 2 + left, h * 0.72f);
    titleLabel->setName(namePrefix + "Title");
    row->addChild(titleLabel, 2);
    Label* textLabel = rowLabel(localizedText(text), kTextFont, TextHAlignment::LEFT);
    textLabel->setPosition(w / 2 + left, h * 0.333f);
    textLabel->setName(namePrefix + "Text");
    row->addChild(textLabel, 2);
}

void MainHelp::addOptionRow(int index, const std::string& icon, const std::string& title,
                            const std::string& text, float x, float y) {
    Node* row = addRow(x, y);
    row->setTag(index);
    row->setName("optionRow");
    // Kept so that addHelpRowBadge() can find the row later.
    if (index >= 0 && index < kOptionRowCount) optionRows_[index] = row;
    // Returns before a button is made, so the header cannot be tapped.
    if (index == kOptionHeader) {
        addHeader(row, title);
        return;
    }
    float w = size_.width, h = kRowHeight * s_;
    Button* button = Button::create("help_btn_row_arraw_on.png", "help_btn_row_arraw_off.png",
                                    "help_btn_row_arraw_on.png");
    button->setScale9Enabled(true);
    button->setContentSize({w, h});
    // The pressed image is the feedback: a press zoom would spread the full-width row over its neighbours.
    button->setZoomScale(0);
    button->setPosition(w / 2, h / 2);
    // buttonOptionEventListener() picks the action by this tag alone.
    button->setTag(index);
    button->setName("optionButton");
    button->addTouchEventListener(
        [this](Ref* sender, Button::TouchEventType type) { buttonOptionEventListener(sender, type); });
    // Lies beneath everything else in the row, so the full-width image does not cover the icon and
    // texts.
    row->addChild(button, 0);
    addRowTexts(row, icon, title, text, "option");
    // The cast holds because addRowTexts() gives this name to a Label. The row's table text is
    // empty; setAlarmLabel() supplies the words.
    if (index == kAlarm) alarmLabel_ = static_cast<Label*>(row->getChildByName("optionText"));
}

void MainHelp::addHelpRow(int index, const std::string& icon, const std::string& title,
                          const std::string& text, float x, float y) {
    Node* row = addRow(x, y);
    row->setTag(index);
    row->setName("helpRow");
    // Help rows get no button in either case: they only display text.
    if (index == 0) {
        addHeader(row, title);
    } else {
        addRowTexts(row, icon, title, text, "help");
    }
}

// ---- Badges ----

void MainHelp::buildBadges() {
    // Whole hundreds only: 250 stars count as 2 draws and 99 as none, which leaves the theme row
    // without a badge.
    int draws = SaveData::loadInt(savekey::kAllStars) / 100;
    if (clearCount_ >= 7 && draws >= 1) addHelpRowBadge(kTheme, UtilitiesFunc::intToString(draws));
    // The same limit that openVantuList() checks, so new entries are announced only once the row
    // can open the list.
    if (clearCount_ >= kVantuClearCount) {
        int fresh = VantuUtilities::countNewVantuGame() + VantuUtilities::countNewVantuLinkGame();
        if (fresh >= 1) addHelpRowBadge(kVantu, UtilitiesFunc::intToString(fresh));
    }
    // For whole numbers this is the same threshold as the >= 7 above. All badges are worked out
    // once, while the screen is being built.
    if (clearCount_ > 6 && !UtilitiesFunc::checkSaveRate()) addHelpRowBadge(kRate, "1");
}

void MainHelp::addHelpRowBadge(int index, const std::string& text) {
    // The index refers to an option row, despite the method's name. The null check covers a call
    // made before that row exists.
    if (index < 0 || index >= kOptionRowCount || !optionRows_[index]) return;
    Node* row = optionRows_[index];
    float size = kBadgeSize * s_;
    // One row height in from the right edge, at mid-height: x = 520, y = 100 for a width of 720 at
    // s_ = 1. The number is a sibling of the badge, not its child, so both need this position.
    Vec2 at(size_.width - kRowHeight * s_, kRowHeight / 2 * s_);
    Sprite* badge = UtilitiesObject::createResizeSprite("badge.png", size, size);
    badge->setPosition(at);
    badge->setTag(index);
    badge->setName("badge");
    row->addChild(badge, 3);
    Label* number = Label::createWithTTF(text, UtilitiesView::getNumberFont(), size * golden::kMajor,
                                         {size, size}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    number->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    number->setPosition(at);
    number->setTag(index);
    number->setName("badgeCount");
    row->addChild(number, 4);
    setBadgeAnime(badge, number);
}

void MainHelp::setBadgeAnime(Sprite* sprite, Label* label) {
    // Each node gets its own action with the same durations and easing, so badge and number grow
    // and fade in as one.
    for (Node* node : {static_cast<Node*>(sprite), static_cast<Node*>(label)}) {
        node->setScale(golden::kLong);
        node->setOpacity(0);
        node->runAction(EaseIn::create(
            Spawn::create(FadeTo::create(0.25f, 255), ScaleTo::create(0.25f, 1.0f)), kEaseRate));
    }
}

// ---- Input ----

void MainHelp::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

void MainHelp::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

void MainHelp::onKeyReleased(KeyCode code, Event*) {
    // Takes the same way out as the close button, which ignores its sender, so null is fine.
    if (backkey::isBack(code)) pushMenuCloseCallback(nullptr);
}

void MainHelp::pushMenuCloseCallback(Ref*) {
    ScreenCatalog::open(ScreenId::MainMenu);
}

void MainHelp::buttonOptionEventListener(Ref* sender, Button::TouchEventType type) {
    // Acts when the touch ends on the button; other touch events are ignored. The null check
    // protects the cast below.
    if (type != Button::TouchEventType::ENDED || !sender) return;
    switch (static_cast<Node*>(sender)->getTag()) {
        case kAlarm:
            // Must come first: the three calls after it show, animate and schedule the alarmDays_
            // value that it changes.
            clickAlarm();
            setAlarmLabel();
            setAlarmAnime();
            setAlarm();
            break;
        case kTheme:
            ScreenCatalog::open(ScreenId::Theme);
            break;
        case kVantu:
            openVantuList();
            break;
        case kShare:
            shareScreen();
            break;
        case kRate:
            rateApp();
            break;
        case kDeveloper:
            NativeController::openDeveloperStore();
            break;
        default:
            break;
    }
}

void MainHelp::openVantuList() {
    if (clearCount_ >= kVantuClearCount) {
        ScreenCatalog::open(ScreenId::VantuCheck);
    } else {
        showVantuNotice();
    }
}

void MainHelp::showVantuNotice() {
    // One row height below the bar's centre, which is the middle of the first row's place under
    // the bar: 980 when titleY() is 1180.
    float x = size_.width / 2, y = titleY() - kRowHeight * s_;
    // At least 1, because openVantuList() comes here only while the count is below the limit.
    int missing = kVantuClearCount - clearCount_;
    std::string text =
        UtilitiesFunc::formatCounted("InfoVantuNotShowInfo", missing, missing, kVantuClearCount);
    UtilitiesObject::Notice notice = UtilitiesObject::showNotice(this, text, {x, y}, kZRow);
    notice.panel->setName("vantuNoticePanel");
    notice.label->setName("vantuNotice");
}

void MainHelp::shareScreen() {
    share::shareScreenWith(shareText_);
}

void MainHelp::rateApp() {
    // Saved at the tap, before the store opens, so it records that the player was sent there and
    // not that a rating was given.
    SaveData::saveString(savekey::kRateVersion, SaveData::loadString(savekey::kThisVersion));
    NativeController::openStoreRate();
}

// ---- Reminder ----

void MainHelp::clickAlarm() {
    // Steps on from the current value, so repeated taps move through the options. It is saved at
    // once and needs no confirmation.
    alarmDays_ = UtilitiesFunc::getNextAlarmOption(alarmDays_);
    SaveData::saveInt(savekey::kOptionAlarm, alarmDays_);  // a value the row never writes goes back unchanged
}

void MainHelp::setAlarmLabel() {
    // Null until buildList() has made the reminder row.
    if (!alarmLabel_) return;
    alarmLabel_->setString(UtilitiesFunc::getAlarmOptionText(alarmDays_));
}

void MainHelp::setAlarmAnime() {
    if (!alarmLabel_) return;
    // On quick taps the previous fade may still be running; without this, two fades would set the
    // opacity of one label.
    alarmLabel_->stopAllActions();
    alarmLabel_->setScale(1);
    alarmLabel_->setOpacity(0);
    // Ends at the row text opacity, not 255, or the label would stay brighter than the other rows
    // after the first tap.
    alarmLabel_->runAction(EaseIn::create(FadeTo::create(0.2f, kRowTextOpacity), kEaseRate));
}

void MainHelp::setAlarm() {
    // Reached only from a tap on the reminder row. init() updates the label alone, so opening this
    // screen does not reschedule anything.
    UtilitiesFunc::setAlarmNotification(alarmDays_);
}
