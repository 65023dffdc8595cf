#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "HubTestSupport.h"
#include "core/SqlMgr.h"
#include "engine/FileUtils.h"
#include "hub/VantuUtilities.h"

namespace {

using V = VantuUtilities;

constexpr long kBase = 1700000000;  // any epoch second; plays of a test are whole seconds after it

std::vector<int> idsOf(const std::vector<SqlMgr::Vantu>& plays) {
    std::vector<int> ids;
    for (const auto& p : plays) ids.push_back(p.id);
    return ids;
}

/// A real score database in the test's own writable directory.
class PlaysTest : public HubTest {
  protected:
    void SetUp() override {
        HubTest::SetUp();
        engine::FileUtils::instance().setWritablePath(dir + "data/");
    }
    void createHubTable() {
        auto* db = SqlMgr::getInstance();
        ASSERT_TRUE(db->openSql());  // makes the hub table
        db->closeSql();
    }
};

TEST_F(PlaysTest, APlayIsStoredWithItsStageStarsAndLocalTimeStamp) {
    createHubTable();
    auto plays = V::recordVantuPlay(103, 4, kBase);
    std::vector<SqlMgr::Vantu> expected = {
        {static_cast<int>(kBase), 103, 4, UtilitiesFunc::getYYYYMMDDhhmmss(kBase)}};
    EXPECT_EQ(plays, expected);
    EXPECT_EQ(V::loadVantuPlays(103), expected);
    EXPECT_TRUE(V::loadVantuPlays(101).empty());
}

TEST_F(PlaysTest, TheEleventhPlayOfAStageDropsItsOldestAndLeavesOtherStagesAlone) {
    createHubTable();
    for (long i = 0; i < 3; ++i) V::recordVantuPlay(101, 2, kBase + i);
    std::vector<SqlMgr::Vantu> plays;
    for (long i = 0; i < 11; ++i) {
        plays = V::recordVantuPlay(103, 1 + static_cast<int>(i % 5), kBase + 100 + i);
        ASSERT_EQ(plays.size(), static_cast<size_t>(std::min<long>(i + 1, 10))) << "after play " << i + 1;
    }
    std::vector<int> newestTen;
    for (long i = 10; i >= 1; --i) newestTen.push_back(static_cast<int>(kBase + 100 + i));
    EXPECT_EQ(idsOf(plays), newestTen);
    EXPECT_EQ(idsOf(V::loadVantuPlays(103)), newestTen);
    EXPECT_EQ(idsOf(V::loadVantuPlays(101)),
              (std::vector<int>{static_cast<int>(kBase + 2), static_cast<int>(kBase + 1),
                                static_cast<int>(kBase)}));
}

// Sets the process's time zone (a POSIX TZ text, no zone database needed) for the life of the object.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        set(tz);
    }
    ~TimeZone() { saved_ ? set(saved_->c_str()) : (void)::unsetenv("TZ"), ::tzset(); }
    static void set(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }

  private:
    std::optional<std::string> saved_;
};

// Ten plays in Tokyo time, then one an hour later in Los Angeles time, whose local-time text is a day
// earlier: the new play is the newest and stays, the oldest goes.
TEST_F(PlaysTest, APlayAfterAMoveToAnEarlierTimeZoneIsKeptAsTheNewest) {
    createHubTable();
    TimeZone zone("JST-9");
    for (long i = 0; i < 10; ++i) V::recordVantuPlay(101, 3, kBase + 60 * i);
    TimeZone::set("PST8");
    const long later = kBase + 60 * 9 + 3600;
    std::vector<SqlMgr::Vantu> plays = V::recordVantuPlay(101, 5, later);
    ASSERT_EQ(plays.size(), 10u);
    EXPECT_EQ(plays.front().id, static_cast<int>(later));
    EXPECT_EQ(plays.back().id, static_cast<int>(kBase + 60));
    EXPECT_EQ(idsOf(V::loadVantuPlays(101)), idsOf(plays));
}

TEST_F(PlaysTest, APlayInTheSameSecondAsAStoredOneIsNotRecorded) {
    createHubTable();
    V::recordVantuPlay(101, 5, kBase);
    EXPECT_TRUE(V::recordVantuPlay(102, 3, kBase).empty());
    EXPECT_EQ(V::loadVantuPlays(101).size(), 1u);
}

// The hub table lost (a file deleted, a start cut short) comes back at the next open: plays are stored again.
TEST_F(PlaysTest, WithoutTheHubTableTheNextPlayMakesItAndIsStored) {
    EXPECT_EQ(V::recordVantuPlay(104, 3, kBase).size(), 1u);
    EXPECT_EQ(V::loadVantuPlays(104).size(), 1u);
}

}  // namespace
