#pragma once
// The more-apps button of the result screen: it promotes one other title of the maker, picked by weight from
// a JSON feed fetched over HTTPS at most once every four hours, with the title's icon downloaded on the fly,
// or, when nothing can be promoted, leads to the maker's page in the store.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
struct HttpResponse;
class Image;
class Ref;
}  // namespace engine

/// The promotion button's node, added to the result panel; it places its parts in the panel's coordinates.
/// Main thread only. A request in flight holds a reference, so the node lives until its answer arrives.
class ResultPromotion : public engine::Node {
  public:
    /// Build setting: the address of the feed.
    static constexpr const char* kFeedUrl = "https://promo.kavo-games.org/app2app/feed.json";
    /// A fetched feed is reused while it is at most this many seconds old.
    static constexpr long kCacheSeconds = 14399;
    /// Largest feed body accepted, in bytes.
    static constexpr std::size_t kMaxFeedBytes = 256 * 1024;
    /// Largest icon file accepted, in bytes.
    static constexpr std::size_t kMaxIconBytes = 1024 * 1024;
    /// Largest icon width and height accepted, in pixels.
    static constexpr int kMaxIconPixels = 1024;

    /// One element of the feed's "app_info", with every field defaulted when missing or of another type.
    struct App2AppItems {
        std::string iconImage;     ///< "icon_image": middle of the icon URL and the entry's identity
        std::string appStore;      ///< "app_store": store id on another platform, kept unused
        std::string googlePlay;    ///< "google_play": the package id the button opens
        std::string appTitle;      ///< "app_title", unused
        std::string appDesc;       ///< "app_desc", unused
        std::string badgeTitle;    ///< "badge_title": the badge text, empty for none
        std::int32_t percent = 0;  ///< "percent": weight in the random pick
    };

    /// A parsed feed that promotes something ("enable" not 0).
    struct Feed {
        std::string iconDomain;           ///< "app_icon_domain": start of each icon URL
        std::string iconExt;              ///< "app_icon_ext": end of each icon URL
        std::vector<App2AppItems> items;  ///< the candidates, in feed order
    };

    /// Where the downloads go and how long they may take; tests point it at their own server.
    /// The feed's address: $KAVO_PROMOTION_FEED_URL when set (tests keep every request on loopback), else
    /// kFeedUrl.
    static std::string defaultFeedUrl();

    struct Source {
        std::string feedUrl = defaultFeedUrl();  ///< the feed's address
        std::string caFile;  ///< PEM of the only trusted certificates; empty: the system store
        std::chrono::milliseconds timeout{15000};  ///< longest time for one download
    };

    /// What the button shows.
    enum class State { Waiting, Promoted, Developer };

    /// A node for the result panel whose header ends at `headerBottom` (window units); it does nothing yet.
    static ResultPromotion* create(float headerBottom);
    /// Replaces the download source for every later request (tests); Source{} restores the build settings.
    static void setSource(Source source);

    /// Entry: fetches the feed when the cached one is older than four hours, else uses the cached body.
    void httpRequestApp2App();
    /// Fetches the feed; the answer goes to httpApp2AppCallback.
    void httpRequestUrl();
    /// Caches the feed body (empty after any failure) and the time, then shows what it allows.
    void httpApp2AppCallback(const engine::HttpResponse& response);
    /// Picks an entry of the feed `text` and fetches its icon, or shows the developer button.
    void parseJson(const std::string& text);
    /// Decodes the downloaded icon off the main thread, then shows the promotion with it, or the developer
    /// button when the download or the decoding failed.
    void httpAppIconCallback(const engine::HttpResponse& response);
    /// Builds the promotion button with the decoded icon; false (nothing built) for no icon.
    bool addApp2AppMenu(const engine::Image* icon);
    /// Builds the button that opens the maker's store page.
    void addApp2DevloperMenu();
    /// The promotion button: opens the chosen title's store page.
    void pushMenuApp2App(engine::Ref* sender);
    /// The developer button: opens the maker's store page.
    void pushMenuApp2Devloper(engine::Ref* sender);

    /// The feed in `text`, or nothing when it does not parse or "enable" is 0. Entries whose package id could
    /// not open a store page are left out.
    static std::optional<Feed> readFeed(const std::string& text);
    /// Removes this app's own entry and then the last-shown one (the first match of each) from `items`.
    static void removeExcluded(std::vector<App2AppItems>& items, const std::string& lastShown);
    /// Index of the entry picked by weight with the 32-bit random number `m`; 0 when `items` is empty.
    static std::size_t pickWeighted(const std::vector<App2AppItems>& items, std::uint32_t m);

    /// What the button shows now.
    State state() const { return state_; }
    /// The entry being promoted (or whose icon is being fetched); meaningful once an entry was picked.
    const App2AppItems& chosen() const { return chosen_; }

  private:
    explicit ResultPromotion(float headerBottom);
    void fetch(const std::string& url, std::size_t maxBytes,
               void (ResultPromotion::*answer)(const engine::HttpResponse&));
    void addButton(bool promotes);
    void addBadge();

    static Source& source();

    State state_ = State::Waiting;
    App2AppItems chosen_;
    engine::Vec2 at_;
    float sReal_ = 1;
};
