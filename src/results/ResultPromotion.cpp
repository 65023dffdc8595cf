/*
 * Puts one button on the result screen that opens either another title's store page or the
 * developer's page. Control runs from httpRequestApp2App through a fresh or saved feed body to
 * parseJson, then through the icon download and decoding to addApp2AppMenu; a step that fails or
 * finds nothing ends in addApp2DevloperMenu instead. The entry picked in parseJson stays in
 * chosen_, which the later callbacks and the tap handler read. Saved data links one run to the
 * next: the feed body, its fetch time and the icon name shown last. Each run adds a button and
 * removes none, so start one run per node.
 */
#include "results/ResultPromotion.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kButtonSize = 144;
constexpr float kIconWidth = 120;
constexpr float kBadgeSize = 64;
// Used for both x and y: 80 * 0.72 = 57.6 design units to the right of the button's position and
// above it.
constexpr float kBadgeOffset = 80 * 0.72f;
constexpr const char* kIconPrefix = "https://";
// Prefix of the texture cache key, so that a downloaded icon does not share a key with an image
// cached under its plain name.
constexpr const char* kIconTextureKey = "app2app:";

// The values are matched to the fields of App2AppItems by position, so this list must keep the
// order in which the struct declares them.
ResultPromotion::App2AppItems readItem(const nlohmann::json& element) {
    return {jsonString(element, "icon_image"),  jsonString(element, "app_store"),
            jsonString(element, "google_play"), jsonString(element, "app_title"),
            jsonString(element, "app_desc"),    jsonString(element, "badge_title"),
            jsonInt(element, "percent")};
}

// Returns straight after the erase, because erasing invalidates `it`. Later matches stay in the
// list, and without a match the list is unchanged.
template <class Match>
void eraseFirst(std::vector<ResultPromotion::App2AppItems>& items, Match match) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (match(*it)) {
            items.erase(it);
            return;
        }
    }
}

}  // namespace

ResultPromotion* ResultPromotion::create(float headerBottom) {
    auto* promotion = new ResultPromotion(headerBottom);
    promotion->autorelease();
    return promotion;
}

ResultPromotion::ResultPromotion(float headerBottom) {
    sReal_ = UtilitiesView::fitSizeReal1280(1);
    float w = Director::getInstance()->getVisibleSize().width;
    // With sReal_ at 1, a visible width of 720 and a header bottom of 1000, the button goes to
    // (720 - 144, 1000 - 108) = (576, 892).
    at_ = {w - kButtonSize * sReal_, headerBottom - kButtonSize * 0.75f * sReal_};
    setName("app2app");
}

std::string ResultPromotion::defaultFeedUrl() {
    const char* configured = std::getenv("KAVO_PROMOTION_FEED_URL");
    // A variable that is set but empty counts as unset.
    return configured && *configured ? configured : kFeedUrl;
}

// The static is built at the first call, so the environment variable is read then and not at
// program start. Requests read the source when they begin; a later setSource does not change one
// already sent.
ResultPromotion::Source& ResultPromotion::source() {
    static Source current;
    return current;
}

void ResultPromotion::setSource(Source source) {
    // The class name is needed here because the parameter hides the function of the same name.
    ResultPromotion::source() = std::move(source);
}

void ResultPromotion::httpRequestApp2App() {
    long fetchedAt = static_cast<long>(SaveData::loadFloat(savekey::kApp2AppTime));
    // A body aged 14399 seconds is still reused; at 14400 it is fetched again.
    if (UtilitiesFunc::getNowSecond() - fetchedAt > kCacheSeconds) {
        httpRequestUrl();
        return;
    }
    std::string body = SaveData::loadString(savekey::kApp2AppJson);
    // An empty saved body is a remembered failure, so the developer button appears without a new
    // request.
    if (body.empty())
        addApp2DevloperMenu();
    else
        parseJson(body);
}

void ResultPromotion::httpRequestUrl() {
    fetch(source().feedUrl, kMaxFeedBytes, &ResultPromotion::httpApp2AppCallback);
}

// Shared by the feed and the icon download, which differ in address, size limit and the member
// function that takes the answer. The one timeout bounds both the connecting phase and the whole
// transfer.
void ResultPromotion::fetch(const std::string& url, std::size_t maxBytes,
                            void (ResultPromotion::*answer)(const HttpResponse&)) {
    HttpRequest request;
    request.url = url;
    request.caFile = source().caFile;
    request.connectTimeout = source().timeout;
    request.totalTimeout = source().timeout;
    request.maxBodyBytes = maxBytes;
    // The answer may come after the screen has gone; the reference keeps this node alive until then.
    RefPtr<ResultPromotion> self(this);
    HttpClient::instance().get(std::move(request), [self, answer](const HttpResponse& response) {
        (self.get()->*answer)(response);
    });
}

void ResultPromotion::httpApp2AppCallback(const HttpResponse& response) {
    // An error page is no feed: a failed answer caches an empty body, so the next try waits four hours.
    std::string body = response.succeeded ? response.body : std::string();
    // Body and time are saved together and before parsing, so a body that turns out to be unusable
    // is also kept until the cache runs out.
    SaveData::saveString(savekey::kApp2AppJson, body);
    SaveData::saveFloat(savekey::kApp2AppTime, static_cast<float>(UtilitiesFunc::getNowSecond()));
    if (body.empty())
        addApp2DevloperMenu();
    else
        parseJson(body);
}

std::optional<ResultPromotion::Feed> ResultPromotion::readFeed(const std::string& text) {
    std::optional<nlohmann::json> document = engine::parseJson(text);
    // The parse result is tested first, since reading an empty optional would be undefined
    // behaviour.
    if (!document || jsonInt(*document, "enable") == 0) return std::nullopt;
    Feed feed{jsonString(*document, "app_icon_domain"), jsonString(*document, "app_icon_ext"), {}};
    for (const nlohmann::json& element : jsonArray(*document, "app_info")) {
        App2AppItems item = readItem(element);
        // Only an id the store can take safely makes a working button.
        if (NativeController::isValidStoreId(item.googlePlay)) feed.items.push_back(std::move(item));
    }
    return feed;
}

// If the only candidate left is the one shown last, the list ends up empty and parseJson shows the
// developer button. That button clears the saved name, so the same candidate can appear again on
// the following run.
void ResultPromotion::removeExcluded(std::vector<App2AppItems>& items, const std::string& lastShown) {
    eraseFirst(items,
               [](const App2AppItems& item) { return item.googlePlay == NativeController::ownPackageId(); });
    if (!items.empty())
        eraseFirst(items, [&lastShown](const App2AppItems& item) { return item.iconImage == lastShown; });
}

std::size_t ResultPromotion::pickWeighted(const std::vector<App2AppItems>& items, std::uint32_t m) {
    // Negative weights from the feed count as 0; 64-bit sums cannot overflow for any count of 32-bit weights.
    auto weight = [](const App2AppItems& item) {
        return static_cast<std::int64_t>(std::max(item.percent, 0));
    };
    std::int64_t sum = 0;
    for (const App2AppItems& item : items) sum += weight(item);
    // Covers an empty list and a list whose weights are all 0 or less, and keeps the modulo below
    // from dividing by zero.
    if (sum == 0) return 0;
    std::int64_t r = static_cast<std::int64_t>(m) % sum;
    std::int64_t running = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        running += weight(items[i]);
        if (running >= r) return i;
    }
    return 0;
}

void ResultPromotion::parseJson(const std::string& text) {
    std::optional<Feed> feed = readFeed(text);
    if (!feed || feed->items.empty()) {
        addApp2DevloperMenu();
        return;
    }
    removeExcluded(feed->items, SaveData::loadString(savekey::kApp2AppLast));
    if (feed->items.empty()) {
        addApp2DevloperMenu();
        return;
    }
    // Shifts the signed range onto the unsigned one with wrapping arithmetic: INT_MIN becomes 0, 0
    // becomes 0x80000000 and INT_MAX becomes 0xFFFFFFFF.
    auto m = static_cast<std::uint32_t>(UtilitiesFunc::iRandom(INT_MIN, INT_MAX)) - 0x80000000u;
    // Copied out of the feed, which is gone by the time the icon arrives; the callbacks still need
    // the icon name, badge and package id.
    chosen_ = feed->items[pickWeighted(feed->items, m)];
    std::string iconUrl = feed->iconDomain + chosen_.iconImage + feed->iconExt;
    // Icons come over verified HTTPS only, like the feed.
    if (iconUrl.rfind(kIconPrefix, 0) != 0) {
        addApp2DevloperMenu();
        return;
    }
    fetch(iconUrl, kMaxIconBytes, &ResultPromotion::httpAppIconCallback);
}

void ResultPromotion::httpAppIconCallback(const HttpResponse& response) {
    if (!response.succeeded) {
        addApp2DevloperMenu();
        return;
    }
    // Decoding outside bytes may be slow (or, for a hostile file, endless): it runs off the main thread, and
    // the reference keeps this node alive until the answer is back on it.
    ImageLimits limits;
    // The download limit bounds only the encoded bytes. A small file can unpack to a huge picture,
    // so the pixel size is limited separately.
    limits.maxWidth = kMaxIconPixels;
    limits.maxHeight = kMaxIconPixels;
    limits.maxEncodedBytes = kMaxIconBytes;
    RefPtr<ResultPromotion> self(this);
    // A failed decode arrives as a null icon, which addApp2AppMenu refuses, so it takes the same
    // fallback as a texture that could not be made.
    Image::decodeInBackground(response.body, limits, [self](std::unique_ptr<Image> icon) {
        if (!self->addApp2AppMenu(icon.get())) self->addApp2DevloperMenu();
    });
}

// Both checks come before anything is added or saved. A false result therefore leaves the node as
// it was, and the caller can add the developer button without ending up with two.
bool ResultPromotion::addApp2AppMenu(const Image* icon) {
    if (!icon) return false;
    Texture* texture = Director::getInstance()->getTextureCache().addSurface(
        kIconTextureKey + chosen_.iconImage, icon->surface());
    if (!texture) return false;
    // Saved only once the texture exists, so an icon that failed to load is not excluded from the
    // next run.
    SaveData::saveString(savekey::kApp2AppLast, chosen_.iconImage);
    addButton(true);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(at_);
    // One factor for both axes keeps the icon's proportions: with sReal_ at 1, an icon 240 wide is
    // scaled by 0.5 to 120, and its height follows.
    sprite->setScale(kIconWidth * sReal_ / sprite->getContentSize().width);
    sprite->setName("app2appIcon");
    addChild(sprite, 1);
    if (!chosen_.badgeTitle.empty()) addBadge();
    state_ = State::Promoted;
    return true;
}

void ResultPromotion::addApp2DevloperMenu() {
    // Forgets the title shown last, so the next run excludes only this app's own entry.
    SaveData::saveString(savekey::kApp2AppLast, "");
    addButton(false);
    Sprite* face = UtilitiesObject::createResizeSprite("btn_app2devloper.png", kIconWidth * sReal_,
                                                       kIconWidth * sReal_, at_.x, at_.y);
    face->setName("app2devloperIcon");
    addChild(face, 1);
    state_ = State::Developer;
}

void ResultPromotion::addButton(bool promotes) {
    // Both kinds of button share the frame and caption and differ in the tap handler and the node
    // name. The callback may hold a plain `this` because the menu item sits below this node. The
    // menu is at depth 0, under the icon and caption at 1 and the badge at 2 and 3.
    MenuItem* button = UtilitiesObject::createMenuItemSprite(
        "btn_app2app.png", kButtonSize * sReal_, kButtonSize * sReal_, [this, promotes](Ref* sender) {
            if (promotes)
                pushMenuApp2App(sender);
            else
                pushMenuApp2Devloper(sender);
        });
    button->setPosition(at_);
    button->setName(promotes ? "app2appButton" : "app2devloperButton");
    addChild(Menu::createWithItems({button}), 0);
    float s = UtilitiesView::fitSize1280(1);
    Label* caption =
        Label::createWithTTF(LocalizedString("MoreApp2App", "MoreApp2App"), UtilitiesView::getCustomFont(),
                             44 * s, Size(320, 120) * sReal_, TextHAlignment::CENTER, TextVAlignment::CENTER);
    caption->setTextColor(Color4B(UtilitiesColor::textB(), 255));
    caption->setPosition(at_ + Vec2(0, -240 * golden::kMinor * sReal_));
    caption->setName("app2appCaption");
    addChild(caption, 1);
}

void ResultPromotion::addBadge() {
    Vec2 badgeAt = at_ + Vec2(kBadgeOffset, kBadgeOffset) * sReal_;
    Sprite* badge = UtilitiesObject::createResizeSprite("badge.png", kBadgeSize * sReal_, kBadgeSize * sReal_,
                                                        badgeAt.x, badgeAt.y);
    badge->setName("app2appBadge");
    addChild(badge, 2);
    // size() counts bytes: a title of one byte, such as "3", gets size 36, and longer ones get 24
    // to fit the badge.
    float size = chosen_.badgeTitle.size() == 1 ? 36 : 24;
    Label* text = Label::createWithTTF(chosen_.badgeTitle, UtilitiesView::getNumberFont(), size * sReal_,
                                       Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
    text->setTextColor(Color4B(255, 255, 255, 255));
    text->setPosition(badgeAt);
    text->setName("app2appBadgeText");
    addChild(text, 3);
    // Badge and text are separate children of this node, so each needs its own animation; starting
    // both here makes them pop up together.
    UtilitiesView::popupOnAnime(badge);
    UtilitiesView::popupOnAnime(text);
}

void ResultPromotion::pushMenuApp2App(Ref*) {
    // Reads chosen_ at the moment of the tap. Its id already passed the store id check in
    // readFeed.
    NativeController::openStore(chosen_.googlePlay);
}

void ResultPromotion::pushMenuApp2Devloper(Ref*) {
    NativeController::openDeveloperStore();
}
