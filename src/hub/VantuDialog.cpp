/*
 * Shows one hub title's help or download page on a panel above a dimmed screen. A caller creates
 * the dialog, builds one of the two views and then starts the fade-in; until then it is hidden and
 * lets touches through. Positions within the panel are design units from its lower left corner,
 * multiplied by s_ when they are applied. A touch beside the panel or on the close button hides
 * the dialog and has it remove itself, and closed_ makes this happen once.
 */
#include "hub/VantuDialog.h"

#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "hub/VantuUtilities.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr int kZPicture = 2;
constexpr int kZText = 3;
constexpr int kZDownload = 4;
constexpr int kZClose = 10;
constexpr float kPopSeconds = 0.125f;
constexpr float kPopGrowth = 128;
constexpr float kCloseSize = 200;
constexpr float kHeadingFont = 76;
constexpr float kHelpFont = 50;
constexpr float kSmallestHelpShare = 0.7f;
// Black at half opacity is grey under 3:1 on the white panel at the letters' rims: three quarters reads.
constexpr uint8_t kHelpTextOpacity = 192;
constexpr float kButtonFont = 240 * 0.25f;
constexpr float kHelpW = 1024, kHelpH = 1440;
constexpr float kDownloadW = 1024, kDownloadH = 1280;
constexpr float kIconSize = 180;
constexpr float kIconScale = golden::kPhi;

}  // namespace

// A failed init deletes the object and gives nullptr. Otherwise the dialog is autoreleased, so the
// caller must add it to a parent to keep it.
VantuDialog* VantuDialog::createVantuDialog() {
    auto* dialog = new VantuDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool VantuDialog::init() {
    if (!Layer::init()) return false;
    auto* director = Director::getInstance();
    size_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    s_ = UtilitiesView::fitSizeReal1280(1);
    float bottom = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true);
    // Centres the panel in the space above the bottom inset and banner: with a height of 2000 and
    // 200 reserved, the centre is 200 + 900 = 1100 above the origin.
    centre_ = {origin_.x + size_.width / 2, origin_.y + bottom + (size_.height - bottom) / 2};
    setContentSize(size_);
    // The dimming is its own colour layer so that fading it leaves the panel at full opacity.
    dim_ = LayerColor::create(UtilitiesColor::dialogBase(), size_.width, size_.height);
    dim_->setName("dialogDim");
    addChild(dim_, 0);
    setVisible(false);
    return true;
}

// Has to run first in each view, because the labels, pictures and buttons are all added to the
// panel made here.
void VantuDialog::setBackView(const std::string& image, float w, float h) {
    panel_ = UtilitiesObject::createResizeSprite(image, w * s_, h * s_);
    panel_->setPosition(centre_);
    // Lets the panel's opacity carry over to everything on it.
    panel_->setCascadeOpacityEnabled(true);
    panel_->setVisible(false);
    panel_->setName("dialogPanel");
    addChild(panel_, 1);
    registerCloseTouch();

    // A transparent button as large as the panel takes the touches that hit no other button.
    // Without it they would reach the listener of registerCloseTouch, and a tap on the text would
    // close the dialog.
    MenuItem* back = UtilitiesObject::createMenuItemSprite(
        image, w * s_, h * s_, [this](Ref* sender) { pushMenuBackCallback(sender); });
    back->setPosition(w * s_ / 2, h * s_ / 2);
    back->setOpacity(0);
    back->setName("dialogPanelButton");
    panel_->addChild(Menu::createWithItems({back}), 0);
}

void VantuDialog::registerCloseTouch() {
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch*, Event*) {
        // A hidden or already closed dialog declines the touch, so the screen below still gets it.
        // Otherwise the touch closes the dialog as soon as it begins and is swallowed, so the same
        // tap cannot press something underneath.
        if (!isVisible() || closed_) return false;
        pushMenuBaseCallback(this);
        return true;
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, this);
}

void VantuDialog::setCloseMenu(float w, float h) {
    if (!panel_) return;
    MenuItem* close =
        UtilitiesObject::createMenuItemSprite("btn_close.png", kCloseSize * s_, kCloseSize * s_,
                                              [this](Ref* sender) { pushMenuBaseCallback(sender); });
    // Puts the button flush into the upper right corner: on the 1024 by 1440 help panel its centre
    // is at 924, 1340.
    close->setPosition((w - kCloseSize / 2) * s_, (h - kCloseSize / 2) * s_);
    close->setName("dialogClose");
    closeMenu_ = Menu::createWithItems({close});
    panel_->addChild(closeMenu_, kZClose);
}

// Callers pass unscaled design units for font, box and position; scaling them beforehand would
// apply s_ twice. The position is the centre of the box.
Label* VantuDialog::addPanelLabel(const std::string& text, float fontSize, Size box, Vec2 at, Color3B color,
                                  TextHAlignment hAlign, int z, const std::string& name) {
    Label* label = Label::createWithTTF(text, UtilitiesView::getCustomFont(), fontSize * s_,
                                        {box.width * s_, box.height * s_}, hAlign, TextVAlignment::CENTER);
    label->setTextColor(Color4B(color, 255));
    label->setPosition(at.x * s_, at.y * s_);
    label->setName(name);
    panel_->addChild(label, z);
    return label;
}

void VantuDialog::setHelpView(int tag) {
    setBackView("vantu_help_base.png", kHelpW, kHelpH);
    setCloseMenu(kHelpW, kHelpH);
    addPanelLabel(LocalizedString("VantuHelpTitle", "VantuHelpTitle"), kHeadingFont, {kHelpW, 200},
                  {kHelpW / 2, 1340}, UtilitiesColor::textW(), TextHAlignment::CENTER, kZText, "dialogTitle");
    std::string image = VantuUtilities::getHelpImage(tag);
    // A title without a help picture keeps the heading and the text in their places.
    if (!image.empty()) {
        Sprite* picture = UtilitiesObject::createResizeSprite(image, 880 * s_, 880 * s_);
        picture->setPosition(512 * s_, 512 * s_);
        picture->setName("dialogPicture");
        panel_->addChild(picture, kZPicture);
    }
    // The boxes stack without overlap: picture 72 to 952, text 968 to 1224, heading 1240 to 1440.
    // Sizes set on the returned label must be scaled by hand; the smallest font is 50 * 0.7 = 35
    // units.
    Label* text = addPanelLabel(VantuUtilities::getHelpInfo(tag), kHelpFont, {864, 256}, {512, 1096},
                                UtilitiesColor::textB(), TextHAlignment::LEFT, kZText, "dialogText");
    // A text longer than four lines shrinks to stay between the heading and the picture.
    text->setShrinkToFit(kHelpFont * kSmallestHelpShare * s_);
    text->setOpacity(kHelpTextOpacity);
}

void VantuDialog::setDownloadView(int tag) {
    setBackView("vantu_download_base.png", kDownloadW, kDownloadH);
    setCloseMenu(kDownloadW, kDownloadH);
    addPanelLabel(VantuUtilities::getLinkGameTitle(tag), kHeadingFont, {kDownloadW, 200},
                  {kDownloadW / 2, 1180}, UtilitiesColor::textW(), TextHAlignment::CENTER, kZText,
                  "dialogTitle");
    Sprite* icon = UtilitiesObject::createResizeSprite(VantuUtilities::getLinkIconImage(tag), kIconSize * s_,
                                                       kIconSize * s_);
    icon->setScale(kIconScale);
    icon->setPosition(512 * s_, 810 * s_);
    icon->setName("dialogIcon");
    panel_->addChild(icon, kZPicture);
    addDownloadButton(tag);
    addPanelLabel(VantuUtilities::getLinkGameInfo(tag), 64, {880, 240}, {512, 496}, UtilitiesColor::info(),
                  TextHAlignment::LEFT, kZPicture, "dialogText");
}

void VantuDialog::addDownloadButton(int tag) {
    MenuItem* button =
        UtilitiesObject::createMenuItemSprite("vantu_download_button.png", 960 * s_, 240 * s_,
                                              [this](Ref* sender) { pushMenuDownloadAppCallback(sender); });
    // The tag travels on the button, from which pushMenuDownloadAppCallback reads it back.
    button->setTag(tag);
    button->setPosition(512 * s_, 152 * s_);
    button->setName("dialogDownload");
    panel_->addChild(Menu::createWithItems({button}), kZDownload);
    std::string name = VantuUtilities::getLinkGameName(tag);
    // The two lines are centred at 197 and 107, 45 units above and below the button's centre at
    // 152. They belong to the panel, not to the button, so moving the button means moving them
    // too.
    addPanelLabel(formatLocalized("VantuButton01", name.c_str()), kButtonFont, {660, 240}, {512, 197},
                  UtilitiesColor::vantu_text_white(), TextHAlignment::CENTER, kZDownload,
                  "dialogDownloadName");
    addPanelLabel(LocalizedString("VantuButton02", "VantuButton02"), kButtonFont, {660, 240}, {512, 107},
                  UtilitiesColor::vantu_text_white(), TextHAlignment::CENTER, kZDownload,
                  "dialogDownloadNote");
}

void VantuDialog::fadeInDialogAnime() {
    setVisible(true);
    dim_->setOpacity(0);
    dim_->runAction(FadeTo::create(kPopSeconds, kDimOpacity));
    runAction(ScaleTo::create(kPopSeconds, 1));
    // With no view built there is nothing to pop up, and only the dimming appears.
    if (!panel_) return;
    float w = panel_->getContentSize().width;
    panel_->setScale(1);
    panel_->setOpacity(255);
    panel_->setVisible(true);
    // The panel swells and settles, 0.125 seconds each way. A content width of 1024 * s_ gives a
    // peak of (1024 + 128) / 1024 = 1.125; s_ cancels out, so the effect is the same on every
    // screen size.
    panel_->runAction(Sequence::create(ScaleTo::create(kPopSeconds, (w + kPopGrowth * s_) / w),
                                       ScaleTo::create(kPopSeconds, 1)));
}

void VantuDialog::pushMenuBaseCallback(Ref*) {
    // The close button and the touch listener both lead here, and the dialog stays alive until its
    // removal runs, so a second call must do nothing.
    if (closed_) return;
    closed_ = true;
    setVisible(false);
    // Removed on the next action step: this may run inside the touch handling of one of its own buttons.
    stopAllActions();
    // Must follow stopAllActions, which would cancel the removal along with the rest.
    runAction(RemoveSelf::create());
}

// Doing nothing here is what keeps the dialog open when the panel itself is touched.
void VantuDialog::pushMenuBackCallback(Ref*) {}

void VantuDialog::pushMenuDownloadAppCallback(Ref* sender) {
    if (sender) storeDownload(static_cast<Node*>(sender)->getTag());
}

void VantuDialog::storeDownload(int tag) {
    // A title without a package id opens nothing. The dialog stays open in either case.
    std::string packageId = VantuUtilities::getStorePackageId(tag);
    if (!packageId.empty()) NativeController::openStore(packageId);
}
