/*
 * Lays out a scrolling list of hub titles and turns touches on its rows into check marks or
 * download dialogs. init measures the screen and loads the two tag lists first, because the title
 * bar and the list are computed from those fields. Rows are placed by counting row heights down
 * from the top of the list content. Each row button carries its row index, not the title's tag,
 * and the touch handlers look the tag up again through tagOfRow. Leaving by the close button or by
 * the back key runs the same callback, which saves before it changes the screen.
 */
#include "hub/VantuCheck.h"

#include <algorithm>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "core/ScreenCatalog.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "hub/VantuDialog.h"
#include "hub/VantuUtilities.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// One numbering serves three parents: background, title bar and list are children of the layer,
// headings (again kZList) and rows of the list's inner container, and the rest of a row. Values
// compare only among siblings.
constexpr int kZBackground = 0;
constexpr int kZTitleBar = 1;
constexpr int kZList = 2;
constexpr int kZRow = 3;
constexpr int kZDecoration = 4;
constexpr int kZRowButton = 5;
// The icon sits on the info button, which would otherwise hide it.
constexpr int kZIcon = 6;
// With four playable and two link rows: 1 for the info heading, 4 rows, a gap of 0.5, 1 for the
// link heading, 2 rows, a gap of 0.5 and 1 for the closing line make 10.
constexpr int kRowsInContent = 10;
constexpr float kIconSize = 180;
constexpr float kIconScale = 0.85f;
constexpr float kGolden = golden::kMajor;
constexpr float kChipW = 200, kChipH = 64, kChipGap = 16;
constexpr float kSmallestChipShare = 0.6f;
// Only the category chips' base is faint: every text is opaque, since faint texts looked disabled and
// did not read.
constexpr uint8_t kFaint = 128;

Label* customLabel(const std::string& text, float fontSize, Size box, TextHAlignment hAlign, Color3B color) {
    Label* label = Label::createWithTTF(text, UtilitiesView::getCustomFont(), fontSize, box, hAlign,
                                        TextVAlignment::CENTER);
    label->setTextColor(Color4B(color, 255));
    return label;
}

Button* nineSliceButton(const char* normal, const char* pressed, Size size) {
    // The normal image also serves as the disabled one. Nine-slice mode is what lets one image
    // stretch to a full row or a square icon without distorting its corners.
    Button* button = Button::create(normal, pressed, normal);
    button->setScale9Enabled(true);
    button->setContentSize(size);
    button->setZoomScale(0);
    return button;
}

// Listeners hear of every phase of a touch; acting on the release alone makes one tap count once.
bool isEnded(Button::TouchEventType type) {
    return type == Button::TouchEventType::ENDED;
}

// Gives 0 for a missing sender or an index outside the list; the handlers pass the result through
// the isStageTag or isLinkTag check before they use it.
int tagOfRow(const std::vector<int>& tags, Ref* sender) {
    if (!sender) return 0;
    int index = static_cast<Node*>(sender)->getTag();
    return (index >= 0 && index < static_cast<int>(tags.size())) ? tags[index] : 0;
}

}  // namespace

Scene* VantuCheck::createScene() {
    return buildScreenScene<VantuCheck>();
}

std::string VantuCheck::rowCheckImage(int mark) {
    return mark == VantuUtilities::kMarkInDraw ? "vantu_check_on.png" : "vantu_check_off.png";
}

Sprite* VantuCheck::checkImage(int index) const {
    return (index >= 0 && index < static_cast<int>(checkImages_.size())) ? checkImages_[index] : nullptr;
}

bool VantuCheck::init() {
    if (!Layer::init()) return false;
    size_ = Director::getInstance()->getVisibleSize();
    // Two scales: s_ sizes the list and its rows, u_ the contents of the title bar. r_ is the row
    // height in screen units, the measure of all vertical list positions.
    s_ = UtilitiesView::fitSizeReal1280(1);
    u_ = UtilitiesView::fitSize1280(1);
    r_ = kRowHeight * s_;
    stageTags_ = VantuUtilities::getAllStageTags();
    linkTags_ = VantuUtilities::getAllLinkTags();
    // One slot per playable row must exist before addList, since addVantuItem stores its sprite by
    // index.
    checkImages_.assign(stageTags_.size(), nullptr);
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);
    addTitleBar();
    addList();
    registerBackKey();
    return true;
}

void VantuCheck::addTitleBar() {
    float t = UtilitiesView::gameTitleHeight();
    // The bar's centre: with a height of 2000, a top inset of 100 and a bar of 200 it is 1800, so
    // the bar covers 1700 to 1900.
    titleY_ = size_.height - UtilitiesView::iPhoneX_top_height() - t / 2;
    Sprite* bar = UtilitiesObject::createResizeSprite(UtilitiesColor::pink_normal(), size_.width, t);
    bar->setPosition(size_.width / 2, titleY_);  // opaque: the white title must read over any sky
    addChild(bar, kZTitleBar);

    Label* title = customLabel(LocalizedString("VantuCheckTitle", "VantuCheckTitle"), 80 * u_,
                               {size_.width - 80 * u_, t}, TextHAlignment::CENTER, UtilitiesColor::textW());
    title->setPosition(size_.width / 2, titleY_);
    title->setName("checkTitle");
    addChild(title, kZTitleBar);

    MenuItem* close = UtilitiesObject::createMenuItemSprite(
        "btn_close.png", 200 * u_, 200 * u_, [this](Ref* sender) { pushMenuCloseCallback(sender); });
    // Half of the button's own 200 units, which puts its left edge on the screen's edge.
    close->setPosition(100 * u_, titleY_);
    close->setName("checkClose");
    addChild(Menu::createWithItems({close}), kZTitleBar);
}

void VantuCheck::addList() {
    // Keeps the list above the bottom inset and the banner. Continuing the title bar's numbers, a
    // bottom of 150 gives a view of 1550, reaching from 150 to 1700, where the bar begins.
    float bottom = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true);
    float viewHeight =
        size_.height - UtilitiesView::iPhoneX_top_height() - UtilitiesView::gameTitleHeight() - bottom;
    // The content is never shorter than the view. On a tall screen the spare height opens above
    // the closing line, as that one is placed from the bottom and everything else from the top.
    contentHeight_ = std::max(viewHeight, kRowsInContent * r_);
    list_ = ScrollView::create();
    list_->setBounceEnabled(true);
    list_->setContentSize({size_.width, viewHeight});
    list_->setInnerContainerSize({size_.width, contentHeight_});
    list_->setPosition(0, bottom);
    list_->setName("checkList");
    addChild(list_, kZList);

    addHeading("VantuCheckInfo", 64, 0.8f, contentHeight_ - r_ / 2, TextHAlignment::CENTER, "checkInfo");
    for (size_t i = 0; i < stageTags_.size(); ++i) addVantuItem(static_cast<int>(i), stageTags_[i]);
    // The heading's centre follows the number of playable rows: four give 0.5 + 4 + 1.5 = 6, so
    // its box covers rows 5.5 to 6.5 and leaves half a row free above it.
    float linkHeadingRows = 0.5f + static_cast<float>(stageTags_.size()) + 1.5f;
    addHeading("VantuLinkTitle", 64, 0.8f, contentHeight_ - r_ * linkHeadingRows, TextHAlignment::CENTER,
               "checkLinkTitle");
    for (size_t i = 0; i < linkTags_.size(); ++i) addAppLinkItem(static_cast<int>(i), linkTags_[i]);
    addHeading("VantuCheckTobe", 48, 0.9f, r_ / 2, TextHAlignment::RIGHT, "checkTobe");
}

void VantuCheck::addHeading(const char* key, float fontSize, float widthShare, float y, TextHAlignment hAlign,
                            const std::string& name) {
    Label* heading = customLabel(LocalizedString(key, key), fontSize * s_, {widthShare * size_.width, r_},
                                 hAlign, UtilitiesColor::info());
    heading->setPosition(size_.width / 2, y);
    heading->setName(name);
    list_->getInnerContainer()->addChild(heading, kZList);
}

// Content y grows upwards while rows are counted downwards: with a content height of 2560 and rows
// of 256, two rows from the top is 2560 - 512 = 2048.
float VantuCheck::rowY(float rowsFromTop) const {
    return contentHeight_ - r_ * rowsFromTop;
}

// The row is an empty node with its origin at the lower left, so whatever is added to it uses
// coordinates from 0 to the row height, independent of its place in the list.
Node* VantuCheck::addRow(int index, float lowerEdge, const std::string& name) {
    Node* row = Node::create();
    row->setContentSize({size_.width, r_});
    row->setPosition(0, lowerEdge);
    row->setName(name);
    row->setTag(index);
    list_->getInnerContainer()->addChild(row, kZRow);
    return row;
}

void VantuCheck::addVantuItem(int index, int tag) {
    // The offset is the row's lower edge: row 0 covers 1 to 2 row heights from the top, directly
    // below the info heading.
    Node* row = addRow(index, rowY(index + 2.f), "vantuRow");
    addRowButton(row, index, [this](Ref* sender, Button::TouchEventType type) {
        buttonCheckEventListener(sender, type);
    });

    // Lies within the area of the row button and has the same z order, so it is added after it. It
    // needs a tag of its own because its listener receives this button as the sender.
    Button* info = nineSliceButton("vantu_info_button_off.png", "vantu_info_button_on.png",
                                   {kIconSize * s_, kIconSize * s_});
    info->setPosition(kGolden * r_, r_ / 2);
    info->setTag(index);
    info->setName("vantuInfoButton");
    info->addTouchEventListener(
        [this](Ref* sender, Button::TouchEventType type) { buttonGoGameEventListener(sender, type); });
    row->addChild(info, kZRowButton);

    addRowIcon(row, VantuUtilities::getStoreIcon(tag));
    addRowTitle(row, VantuUtilities::getGameName(tag));
    addRowLine(row);

    Sprite* check = UtilitiesObject::createResizeSprite(rowCheckImage(VantuUtilities::getCheckData(tag)),
                                                        kIconSize * s_, kIconSize * s_);
    check->setPosition(size_.width - kGolden * r_, r_ / 2);
    check->setName("vantuCheck");
    row->addChild(check, kZDecoration);
    // Kept so that a toggle can swap the image without rebuilding the row; the row holds the
    // sprite, this is just a pointer to it.
    checkImages_[index] = check;
    addCategoryChips(row, tag);
}

void VantuCheck::addAppLinkItem(int index, int tag) {
    // The first link row covers 6.5 to 7.5 row heights, just below the link heading. The 7.5 is
    // fixed and fits four playable rows; a different number moves the heading but not these rows.
    Node* row = addRow(index, rowY(index + 7.5f), "linkRow");
    addRowButton(row, index,
                 [this](Ref* sender, Button::TouchEventType type) { buttonLinkEventListener(sender, type); });
    addRowIcon(row, VantuUtilities::getLinkIcon(tag));
    addRowTitle(row, VantuUtilities::getLinkName(tag));
    addRowLine(row);
    addCategoryChips(row, tag);
}

void VantuCheck::addRowButton(Node* row, int index, Button::TouchCallback callback) {
    Button* button =
        nineSliceButton("vantu_row_button_off.png", "vantu_row_button_on.png", {size_.width, r_});
    button->setPosition(size_.width / 2, r_ / 2);
    // The listeners get the button, not the row, as sender, so the index is set here as well.
    button->setTag(index);
    button->setName("rowButton");
    button->addTouchEventListener(std::move(callback));
    row->addChild(button, kZRowButton);
}

void VantuCheck::addRowIcon(Node* row, const std::string& image) {
    Sprite* icon = UtilitiesObject::createResizeSprite(image, kIconSize * s_, kIconSize * s_);
    icon->setScale(kIconScale);
    icon->setPosition(kGolden * r_, r_ / 2);
    icon->setName("rowIcon");
    row->addChild(icon, kZIcon);
}

void VantuCheck::addRowTitle(Node* row, const std::string& title) {
    // Leaves 1.2 row heights free on both sides for the icon and the check box: at a width of 1280
    // and rows of 256 the text starts at 307.2.
    Label* label = customLabel(title, 64 * s_, {size_.width - 2.4f * r_, r_}, TextHAlignment::LEFT,
                               UtilitiesColor::info());
    label->setPosition(size_.width / 2, 0.667f * r_);
    label->setName("rowTitle");
    row->addChild(label, kZDecoration);
}

void VantuCheck::addRowLine(Node* row) {
    DrawNode* line = DrawNode::create();
    // Drawn on the row's upper edge, so it separates the row from whatever is above it; the ends
    // stay 2.5% of the width away from the sides.
    line->drawSegment({0.025f * size_.width, r_}, {0.975f * size_.width, r_}, 0.5f,
                      Color4F(0.5f, 0.5f, 0.5f, 0.25f));
    row->addChild(line, kZDecoration);
}

void VantuCheck::addCategoryChips(Node* row, int tag) {
    std::vector<std::string> labels = VantuUtilities::getCategoryName(tag);
    // Comes to 1.2 row heights, the left edge of the title's box, so chips and title line up.
    // Change both together.
    float left = (size_.width - (size_.width - 2.4f * r_)) / 2;
    for (size_t n = 0; n < labels.size(); ++n) {
        // Chip centres: 200 * 0.5 = 100 units for the first, 200 * 1.5 + 16 = 316 for the second.
        // Chips stay on one line, and a title without categories gets none.
        float x = left + (kChipW * (n + 0.5f) + kChipGap * n) * s_;
        Sprite* chip =
            UtilitiesObject::createResizeSprite("vantu_category_base.png", kChipW * s_, kChipH * s_);
        chip->setPosition(x, 0.333f * r_);
        chip->setOpacity(kFaint);
        chip->setName("rowChip");
        row->addChild(chip, kZDecoration);
        Label* text = customLabel(labels[n], 32 * s_, {kChipW * s_, kChipH * s_}, TextHAlignment::CENTER,
                                  UtilitiesColor::textB());
        // A word longer than the chip would break inside it: it shrinks to stay whole.
        text->setShrinkToFit(kSmallestChipShare * 32 * s_);
        text->setPosition(x, 0.333f * r_);
        text->setName("rowCategory");
        row->addChild(text, kZDecoration);
    }
}

void VantuCheck::buttonCheckEventListener(Ref* sender, Button::TouchEventType type) {
    if (!isEnded(type)) return;
    int tag = tagOfRow(stageTags_, sender);
    if (!VantuUtilities::isStageTag(tag)) return;
    VantuUtilities::toggleCheckData(tag);
    // checkImages_ is as long as stageTags_, so the index that found the tag also finds the
    // sprite.
    int index = static_cast<Node*>(sender)->getTag();
    UtilitiesObject::replaceSprite(checkImages_[index], rowCheckImage(VantuUtilities::getSaveData(tag)));
}

void VantuCheck::buttonGoGameEventListener(Ref* sender, Button::TouchEventType type) {
    if (isEnded(type)) openDownloadDialog(tagOfRow(stageTags_, sender));
}

void VantuCheck::buttonLinkEventListener(Ref* sender, Button::TouchEventType type) {
    if (isEnded(type)) openDownloadDialog(tagOfRow(linkTags_, sender));
}

// Serves both kinds of row, hence the two checks. The view has to be built before the fade-in,
// which shows only the dimming when there is no panel. Opening the dialog already acknowledges the
// title, whether or not the store is visited.
void VantuCheck::openDownloadDialog(int tag) {
    if (!VantuUtilities::isStageTag(tag) && !VantuUtilities::isLinkTag(tag)) return;
    VantuDialog* dialog = VantuDialog::createVantuDialog();
    dialog->setDownloadView(tag);
    dialog->setName("vantuDialog");
    addChild(dialog, VantuDialog::kZDialog);
    dialog->fadeInDialogAnime();
    VantuUtilities::acknowledgeVantuGame(tag);
}

void VantuCheck::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

void VantuCheck::onKeyReleased(KeyCode code, Event*) {
    if (backkey::isBack(code)) pushMenuCloseCallback(this);
}

// Both ways out of the screen end here, so neither can skip the saves. The sender is not used,
// which lets the back key pass the layer itself.
void VantuCheck::pushMenuCloseCallback(Ref*) {
    VantuUtilities::saveTodayVantuGame();
    SaveData::saveBool(savekey::kVantuButtonCloseHint, true);
    ScreenCatalog::open(ScreenId::Help);
}
