// The more-apps button of the result screen against a real HTTPS server on loopback: what it promotes, how
// every fault of the feed or the icon ends in the developer button, and when the cached feed is reused.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PromotionFixture.h"
#include "core/NativeController.h"
#include "engine/Label.h"
#include "ui/UtilitiesView.h"

namespace {

using namespace std::chrono_literals;
using State = ResultPromotion::State;

// The time passes through a float, which around today's epoch seconds can hold only multiples of
// 128. A time stored just now can therefore be up to 64 seconds off the clock, so the tests
// compare it with a tolerance of 200 instead of exactly.
long storedFetchTime() {
    return static_cast<long>(SaveData::loadFloat(savekey::kApp2AppTime));
}

// ---- what a good feed shows ----

TEST_F(PromotionFixture, AGoodFeedShowsThePromotedTitleAndItsBadge) {
    ASSERT_NE(openAfterRun(), nullptr);
    ASSERT_EQ(waitForButton(), State::Promoted);
    driver.stepSeconds(1.f);
    EXPECT_EQ(promotion()->chosen().googlePlay, "org.kavo.puzzle");
    EXPECT_TRUE(shownNamedNode("app2appIcon"));
    EXPECT_TRUE(shownNamedNode("app2appButton"));
    EXPECT_FALSE(shownNamedNode("app2devloperButton"));
    EXPECT_NE(shownText("More apps"), nullptr);
    auto* badge = dynamic_cast<engine::Label*>(driver.findByName("app2appBadgeText"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getString(), "N");
    // The one-letter badge is expected at size 36; the next test expects 24 for the two characters
    // of "12".
    EXPECT_FLOAT_EQ(badge->getSystemFontSize(), UtilitiesView::fitSizeReal1280(36));
    EXPECT_EQ(SaveData::loadString(savekey::kApp2AppLast), "puzzle");
    EXPECT_NE(SaveData::loadString(savekey::kApp2AppJson).find("org.kavo.puzzle"), std::string::npos);
    EXPECT_NEAR(storedFetchTime(), UtilitiesFunc::getNowSecond(), 200);

    // The icon is scaled to the design width of 120.
    engine::Node* icon = driver.findByName("app2appIcon");
    EXPECT_NEAR(engine::HeadlessDriver::info(icon).worldBounds.size.width,
                UtilitiesView::fitSizeReal1280(120), 1.f);

    // Drops the calls recorded while the screen opened, so that the count of one below belongs to
    // this tap alone.
    recorder->clear();
    driver.tapNode(driver.findByName("app2appButton"));
    driver.step(2);
    auto opened = recorder->callsNamed("openGooglePlay");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].args, std::vector<std::string>{"org.kavo.puzzle"});
}

// The last shown title is taken out before the weighted pick, so blocks must win with its weight
// of 10 whatever the random source returns. Were puzzle still in the list, random 0 would choose
// it, by the rule that WeightedPick checks. The feed is cached as 60 seconds old, well within four
// hours, so no download is involved.
TEST_F(PromotionFixture, TheLastShownTitleGivesWayAndATwoLetterBadgeIsSmaller) {
    cacheFeed(feedText(entry("puzzle", 90) + "," + entry("blocks", 10, "12")), 60);
    SaveData::saveString(savekey::kApp2AppLast, "puzzle");
    for (std::uint32_t random : {0u, 95u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(random);
        UtilitiesFunc::setRandomSourceForTests([random] { return random; });
        // Each round ends with blocks stored as the last shown title, which would exclude it from
        // the next round, so puzzle is put back before the screen opens.
        SaveData::saveString(savekey::kApp2AppLast, "puzzle");
        ASSERT_NE(openAfterRun(), nullptr);
        ASSERT_EQ(waitForButton(), State::Promoted);
        EXPECT_EQ(promotion()->chosen().iconImage, "blocks");
        auto* badge = dynamic_cast<engine::Label*>(driver.findByName("app2appBadgeText"));
        ASSERT_NE(badge, nullptr);
        EXPECT_FLOAT_EQ(badge->getSystemFontSize(), UtilitiesView::fitSizeReal1280(24));
        EXPECT_EQ(SaveData::loadString(savekey::kApp2AppLast), "blocks");
    }
}

// Run 1 shows puzzle and stores it as last shown. Run 2 removes it for that reason, finds the list
// empty and falls back to the developer button, which clears the stored title. Run 3 may therefore
// show puzzle again.
TEST_F(PromotionFixture, ASingleTitleAlternatesWithTheDeveloperButton) {
    cacheFeed(feedText(entry("puzzle", 100)), 60);
    std::vector<State> seen;
    for (int run = 0; run < 3; ++run) {
        ASSERT_NE(openAfterRun(), nullptr);
        seen.push_back(waitForButton());
    }
    EXPECT_EQ(seen, (std::vector<State>{State::Promoted, State::Developer, State::Promoted}));
}

// ---- every fault ends in the developer button ----

struct FaultCase {
    const char* name;
    const char* path;   // on the HTTPS port; nullptr: the silent port that never answers
    bool trusted;       // the server's certificate is handed to the download
    bool feedIsCached;  // the body is kept (it arrived complete with a 2xx status)
};

class PromotionFaults : public PromotionFixture, public testing::WithParamInterface<FaultCase> {};

// Checks the same outcome for each fault: the developer button is up, the last shown title is
// cleared and the fetch time is stored although nothing could be promoted. That stored time is
// what holds back the next download, as PromotionCache shows for a fresh empty body.
TEST_P(PromotionFaults, EndInTheDeveloperButtonAndWaitFourHours) {
    const FaultCase& fault = GetParam();
    if (fault.path)
        useFeedUrl(server->httpsUrl(fault.path), fault.trusted ? server->caFile() : "");
    else
        useFeedUrl(server->silentUrl("/promo/feed/good"), server->caFile());
    // Starts with a title stored, so that finding it empty further down proves that the developer
    // button cleared it.
    SaveData::saveString(savekey::kApp2AppLast, "puzzle");
    ASSERT_NE(openAfterRun(), nullptr);
    ASSERT_EQ(waitForButton(), State::Developer);
    driver.stepSeconds(0.5f);
    EXPECT_TRUE(shownNamedNode("app2devloperButton"));
    EXPECT_TRUE(shownNamedNode("app2devloperIcon"));
    EXPECT_FALSE(shownNamedNode("app2appButton"));
    EXPECT_NE(shownText("More apps"), nullptr);
    EXPECT_EQ(SaveData::loadString(savekey::kApp2AppLast), "");
    // A body that arrived complete is kept even if it is malformed or promotes nothing, so caching
    // does not depend on whether the feed can be used.
    EXPECT_EQ(SaveData::loadString(savekey::kApp2AppJson).empty(), !fault.feedIsCached);
    EXPECT_NEAR(storedFetchTime(), UtilitiesFunc::getNowSecond(), 200);

    // The tap has to lead to the developer's page and must not open a single title in the store.
    recorder->clear();
    driver.tapNode(driver.findByName("app2devloperButton"));
    driver.step(2);
    EXPECT_EQ(recorder->callsNamed("showGooglePlayDeveloper").size(), 1u);
    EXPECT_TRUE(recorder->callsNamed("openGooglePlay").empty());
}

// Up to IconOfHugeSize the feed itself arrives and the fault lies in its content or its icon, so
// the body is cached. From ErrorStatus on, no complete body with a 2xx status is accepted and the
// cache stays empty.
INSTANTIATE_TEST_SUITE_P(Feed, PromotionFaults,
                         testing::Values(FaultCase{"Disabled", "/promo/feed/disabled", true, true},
                                         FaultCase{"OnlyThisApp", "/promo/feed/self", true, true},
                                         FaultCase{"MalformedJson", "/promo/feed/malformed", true, true},
                                         FaultCase{"WrongTypes", "/promo/feed/wrong-types", true, true},
                                         FaultCase{"IconNotAnImage", "/promo/feed/broken-icon", true, true},
                                         FaultCase{"IconOverPlainHttp", "/promo/feed/plain-icon", true, true},
                                         // Icons whose bytes once froze the decoder for good or asked
                                         // for gigabytes.
                                         FaultCase{"IconChunkPastTheEnd",
                                                   "/promo/feed/hostile-length-past-end-then-iend", true, true},
                                         FaultCase{"IconCutInsideAChunk", "/promo/feed/hostile-truncated-chunk",
                                                   true, true},
                                         FaultCase{"IconOfHugeSize", "/promo/feed/hostile-huge-header", true,
                                                   true},
                                         FaultCase{"ErrorStatus", "/promo/feed/error", true, false},
                                         FaultCase{"NotFound", "/promo/feed/nothing-here", true, false},
                                         FaultCase{"OversizedBody", "/promo/feed/huge", true, false},
                                         FaultCase{"SlowerThanTheTimeout", "/promo/feed/slow", true, false},
                                         FaultCase{"BadCertificate", "/promo/feed/good", false, false},
                                         FaultCase{"NoAnswerAtAll", nullptr, true, false}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores; a new case must keep to that
                             // and be unique.
                             return std::string(info.param.name);
                         });

// ---- caching by time ----

struct CacheCase {
    const char* name;
    long age;         // seconds since the cached fetch
    bool cachedFeed;  // a good feed is cached (else an empty body)
    bool fetches;     // a new download is expected
    // The server offers a disabled feed in this test, so Promoted can come only from the cached
    // feed, and each case that fetches expects Developer.
    State shows;
};

class PromotionCache : public PromotionFixture, public testing::WithParamInterface<CacheCase> {};

// The limit of four hours is 14400 seconds: an age of 1000 lies below it and must leave the cache
// untouched, while 20000 lies above it and must replace both body and time. An empty body counts
// as a cached answer too, so a failed download is not repeated at each opening of the screen.
TEST_P(PromotionCache, FetchesOnlyWhenTheCachedFeedIsOlderThanFourHours) {
    const CacheCase& c = GetParam();
    std::string cached = c.cachedFeed ? feedText(entry("puzzle", 100)) : "";
    cacheFeed(cached, c.age);
    // Read back instead of computed from the age, because the float rounds it. Both sides of the
    // later equality check have then gone through the same rounding and can be compared exactly.
    long cachedTime = storedFetchTime();
    // A new download would find a disabled feed.
    useFeed("/promo/feed/disabled");
    ASSERT_NE(openAfterRun(), nullptr);
    EXPECT_EQ(waitForButton(), c.shows);
    if (c.fetches) {
        EXPECT_NEAR(storedFetchTime(), UtilitiesFunc::getNowSecond(), 200);
        // Searches the raw text, including the space after the colon, so it relies on the body
        // being stored just as the server wrote it.
        EXPECT_NE(SaveData::loadString(savekey::kApp2AppJson).find("\"enable\": 0"), std::string::npos);
    } else {
        EXPECT_EQ(storedFetchTime(), cachedTime);
        EXPECT_EQ(SaveData::loadString(savekey::kApp2AppJson), cached);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Age, PromotionCache,
    testing::Values(CacheCase{"FreshFeedIsUsed", 1000, true, false, State::Promoted},
                    CacheCase{"FreshEmptyBodyMeansDeveloperButton", 1000, false, false, State::Developer},
                    CacheCase{"OldFeedIsFetchedAgain", 20000, true, true, State::Developer},
                    CacheCase{"NeverFetched", 1800000000, false, true, State::Developer}),
    [](const testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

// ---- the frame loop while a download is slow ----

TEST_F(PromotionFixture, TheFrameLoopKeepsSteppingWhileTheFeedIsSlow) {
    // The same path counts as a fault in SlowerThanTheTimeout; the ten seconds given here let its
    // answer arrive, so the wait can end in Promoted.
    useFeed("/promo/feed/slow", 10s);
    ASSERT_NE(openAfterRun(), nullptr);
    auto start = Clock::now();
    // With a pause of 5 ms per round, one second allows at most about 200 rounds. Asking for more
    // than 30 leaves room for a busy machine, yet fails if the loop blocks on the download.
    while (Clock::now() - start < 1s) {
        stepTimed();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(promotion(), nullptr);
    // Still waiting means that the whole measured second fell within the download; otherwise the
    // frame figures would say nothing about it.
    EXPECT_EQ(promotion()->state(), State::Waiting);
    EXPECT_GT(framesStepped, 30);
    EXPECT_LT(longestFrame, 200ms);
    // Only the wait is timed: storing the answer flushes the settings to disk, which may take its time.
    EXPECT_EQ(waitForButton(), State::Promoted);
}

// Leaves the screen while the feed is still on its way. The answer must still reach the settings,
// although the promotion that asked for it is gone from the screen.
TEST_F(PromotionFixture, AnAnswerAfterLeavingTheScreenIsStoredAndHarmless) {
    useFeed("/promo/feed/slow", 10s);
    ASSERT_NE(openAfterRun(), nullptr);
    driver.pressKey(engine::KeyCode::Back);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(promotion(), nullptr);
    // The feed's answer is followed by the icon's; both are waited for, so that neither lands in the next
    // test's settings.
    auto deadline = Clock::now() + 10s;
    // The last shown title is written after the feed's body, so it marks the end of the whole
    // sequence. The deadline turns a lost answer into failed expectations instead of an endless
    // loop.
    while (SaveData::loadString(savekey::kApp2AppLast).empty() && Clock::now() < deadline) {
        driver.step();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(SaveData::loadString(savekey::kApp2AppJson).find("org.kavo.puzzle"), std::string::npos);
    EXPECT_EQ(SaveData::loadString(savekey::kApp2AppLast), "puzzle");
}

// ---- when no button is asked for ----

TEST_F(PromotionFixture, NoRequestWhenOpenedFromTheMenuOrWhenTheRewardIsOffered) {
    storeRun(7, {12.5f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(promotion(), nullptr);

    recorder->setRewardVideoReady(true);
    ASSERT_NE(openAfterRun(), nullptr);
    driver.stepSeconds(5.f);
    // Makes sure the reward is really on offer, since a missing promotion would prove little
    // without it.
    ASSERT_TRUE(isShown("reward"));
    EXPECT_EQ(promotion(), nullptr);
    // The fetch time is written after good and failed downloads alike, so a value of 0 shows that
    // neither opening completed one.
    EXPECT_EQ(storedFetchTime(), 0);
}

// ---- the rules on their own ----

struct PickCase {
    std::vector<int> weights;
    std::uint32_t random;
    std::size_t chosen;
};

// The expected indexes follow from m = random modulo the sum of the weights, and the first entry
// whose running sum reaches m. For {90, 10}, 90 still gives index 0, 91 gives 1, and 199 becomes
// 99 and gives 1. A sum of zero gives index 0. The last row adds up to 4294967295, more than a
// signed 32-bit sum can hold.
TEST(ResultPromotionRules, WeightedPick) {
    const std::vector<PickCase> cases = {
        {{0, 0, 5}, 0, 0}, {{0, 0, 5}, 1, 2},     {{0, 0, 5}, 4, 2},
        {{0, 0, 5}, 5, 0}, {{90, 10}, 0, 0},      {{90, 10}, 90, 0},
        {{90, 10}, 91, 1}, {{90, 10}, 199, 1},    {{0, 0}, 12345, 0},
        {{-5, 3}, 1, 1},   {{7}, 0xFFFFFFFFu, 0}, {{2147483647, 2147483647, 1}, 0xFFFFFFFEu, 1},
    };
    for (const PickCase& c : cases) {
        std::vector<ResultPromotion::App2AppItems> items;
        for (int w : c.weights) items.push_back({.percent = w});
        EXPECT_EQ(ResultPromotion::pickWeighted(items, c.random), c.chosen)
            << testing::PrintToString(c.weights) << " m=" << c.random;
    }
}

// The own entry is matched by package and the last shown one by icon, and only the first match of
// each goes. From a, me, me2, a this removes the first a and me, leaving me2 and the second a with
// package org.x.a2.
TEST(ResultPromotionRules, OwnEntryThenLastShownAreRemovedOnceEach) {
    auto item = [](const char* icon, const char* package) {
        return ResultPromotion::App2AppItems{.iconImage = icon, .googlePlay = package};
    };
    std::string own = NativeController::ownPackageId();
    std::vector<ResultPromotion::App2AppItems> items = {item("a", "org.x.a"), item("me", own.c_str()),
                                                        item("me2", own.c_str()), item("a", "org.x.a2")};
    ResultPromotion::removeExcluded(items, "a");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].iconImage, "me2");
    EXPECT_EQ(items[1].googlePlay, "org.x.a2");

    // The single entry matches both rules; once it is removed as the own one, the search for the
    // last shown title has to cope with an empty list.
    std::vector<ResultPromotion::App2AppItems> onlySelf = {item("me", own.c_str())};
    ResultPromotion::removeExcluded(onlySelf, "me");
    EXPECT_TRUE(onlySelf.empty());
}

// Of the five array elements two survive. Entry b goes because its store id contains a path, and
// the number and the string go because they are not objects. Entry c stays, but its percent is
// text instead of a number and falls back to 0.
TEST(ResultPromotionRules, ReadsFieldsWithDefaultsAndDropsUnusableStoreIds) {
    auto feed = ResultPromotion::readFeed(
        R"({"enable":1,"app_icon_domain":"https://h/","app_icon_ext":".png","app_info":[)"
        R"({"icon_image":"a","google_play":"org.x.a","badge_title":"N","percent":30,"app_store":"id1"},)"
        R"({"icon_image":"b","google_play":"org.x.b/../../evil"},)"
        R"({"icon_image":"c","google_play":"org.x.c","percent":"9"}, 5, "text"]})");
    ASSERT_TRUE(feed.has_value());
    EXPECT_EQ(feed->iconDomain, "https://h/");
    EXPECT_EQ(feed->iconExt, ".png");
    ASSERT_EQ(feed->items.size(), 2u);
    EXPECT_EQ(feed->items[0].badgeTitle, "N");
    EXPECT_EQ(feed->items[0].percent, 30);
    EXPECT_EQ(feed->items[0].appStore, "id1");
    EXPECT_EQ(feed->items[1].iconImage, "c");
    EXPECT_EQ(feed->items[1].percent, 0);

    // A feed without "enable" is refused just like one that sets it to 0, and so is valid JSON
    // whose top level is an array.
    for (const char* refused : {"", "not json", R"({"enable":0,"app_info":[]})", R"({"app_info":[]})", "[1]"})
        EXPECT_FALSE(ResultPromotion::readFeed(refused).has_value()) << refused;
}

}  // namespace
