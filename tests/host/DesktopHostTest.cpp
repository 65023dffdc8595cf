#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "TempDir.h"
#include "engine/BackgroundWrites.h"
#include "engine/MainThread.h"
#include "host/DesktopHost.h"
#include "host/HostEntryPoints.h"

namespace {

// Whole seconds since the epoch on the system clock, the same scale as the due times in the
// schedule.
std::int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Records which entry points ran, and whether each ran on the main thread.
class DesktopHostTest : public testing::Test {
  protected:
    void SetUp() override {
        // The recorders ask MainThread whether they run on the main thread, so the test's thread
        // has to be marked as such first.
        engine::MainThread::markCurrentThread();
        engine::MainThread::runPending();  // nothing left over from another test
        auto& entries = host::entryPoints();
        // Clears every entry point before the five recorders are set, so nothing from an earlier
        // test remains.
        entries = {};
        entries.admobRewardVideoRecived = [this] { note("admobRewardVideoRecived"); };
        entries.setGetRewardStarAnime = [this] { note("setGetRewardStarAnime"); };
        entries.showGetRewardStarAnime = [this] { note("showGetRewardStarAnime"); };
        entries.setAppVersionName = [this](const std::string& v) { note("setAppVersionName:" + v); };
        entries.setKavoSaveDatas = [this](const std::string& d) { note("setKavoSaveDatas:" + d); };
    }
    // The recorders capture this fixture by pointer, so they must be gone from the global table
    // before it is destroyed.
    void TearDown() override { host::entryPoints() = {}; }

    void note(const std::string& entry) {
        entered.push_back(entry);
        // Once false it stays false, so a single call on another thread is still visible at the
        // end of the test.
        allOnMainThread = allOnMainThread && engine::MainThread::isMainThread();
    }
    // Plays frames of `dt` seconds, running the main thread's queue as the frame loop does.
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            engine::MainThread::runPending();
            host.update(dt);
        }
        // Delivers what the last update queued; otherwise an answer from the final frame would be
        // seen one call later.
        engine::MainThread::runPending();
    }

    // Declared before the host, which takes its path on construction, and therefore destroyed
    // after it.
    TempDir dir;
    host::DesktopHost host{dir.path().string()};
    std::vector<std::string> entered;
    bool allOnMainThread = true;
};

TEST_F(DesktopHostTest, NoRewardedVideoWithoutTheDemoOption) {
    host.loadAdmobRewardAd();
    EXPECT_FALSE(host.getAdmobRewardVideoRecived());
    host.displayRewardVideo();
    // 300 frames are 5 seconds, longer than the 3 seconds after which a demo video would pay its
    // reward.
    frames(300, 1.0f / 60);
    EXPECT_TRUE(entered.empty());
}

TEST_F(DesktopHostTest, DemoVideoIsReadyOnlyAfterALoad) {
    host.setDemoRewardedVideo(true);
    EXPECT_FALSE(host.getAdmobRewardVideoRecived());
    host.displayRewardVideo();  // nothing loaded: plays nothing
    frames(200, 1.0f / 60);
    EXPECT_TRUE(entered.empty());

    host.loadAdmobRewardAd();
    EXPECT_TRUE(host.getAdmobRewardVideoRecived());
    engine::MainThread::runPending();
    EXPECT_EQ(entered, std::vector<std::string>{"admobRewardVideoRecived"});
}

TEST_F(DesktopHostTest, DemoVideoRewardsAfterThreeSecondsOfFramesOnTheMainThread) {
    host.setDemoRewardedVideo(true);
    host.loadAdmobRewardAd();
    // A frame of zero length delivers the load's answer without using up video time; the list is
    // then cleared so that it holds just the reward calls.
    frames(1, 0);
    entered.clear();
    host.displayRewardVideo();
    EXPECT_FALSE(host.getAdmobRewardVideoRecived());  // playing, not ready again

    // 179 frames come to about 2.98 seconds, just short of the reward, and the single frame after
    // them reaches 3.
    frames(179, 1.0f / 60);
    EXPECT_TRUE(entered.empty()) << "rewarded before 3 s";
    frames(1, 1.0f / 60);
    EXPECT_EQ(entered, (std::vector<std::string>{"setGetRewardStarAnime", "showGetRewardStarAnime"}));
    EXPECT_TRUE(allOnMainThread);

    frames(600, 1.0f / 60);
    EXPECT_EQ(entered.size(), 2u) << "rewarded twice for one video";
    EXPECT_FALSE(host.getAdmobRewardVideoRecived());
}

TEST_F(DesktopHostTest, EntryAnswersWaitForTheMainThreadQueue) {
    host.getAppVersionName();
    EXPECT_TRUE(entered.empty());
    engine::MainThread::runPending();
    EXPECT_EQ(entered, std::vector<std::string>{std::string("setAppVersionName:") + KAVO_VERSION_NAME});
}

TEST_F(DesktopHostTest, ImportAnswersTheFileContentsOrEmpty) {
    host.loadKavoDatas();
    const std::string text = "1700000000,,1,12.5,0,0,0,0,0,20240101000000\n日本語 🎉";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the host reads it.
    std::ofstream(dir.file("old.txt")) << text;
    host.setImportFile(dir.file("old.txt"));
    host.loadKavoDatas();
    host.setImportFile(dir.file("missing.txt"));
    host.loadKavoDatas();
    engine::MainThread::runPending();
    // One answer for each request, in order: no import file set, a readable file and a missing
    // one. The line break and the non-ASCII text must come through unchanged.
    EXPECT_EQ(entered, (std::vector<std::string>{"setKavoSaveDatas:", "setKavoSaveDatas:" + text,
                                                 "setKavoSaveDatas:"}));
    EXPECT_TRUE(allOnMainThread);
}

TEST_F(DesktopHostTest, NotificationsGoToTheScheduleFileWithTheirDueTime) {
    const auto before = nowSeconds();
    host.showLocalNotification("message", "NOTIKEY_1", 259200 - 300, 1);
    host.showLocalNotification("reward", "NOTIKEY_REWARD", 86100, 100);
    const auto after = nowSeconds();
    // Cancelling names the same key and id as the second notification, so the first one must
    // survive alone.
    host.cancelLocalNotification("NOTIKEY_REWARD", 100);

    const auto rows = host.listNotifications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "NOTIKEY_1");
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].message, "message");
    EXPECT_GE(rows[0].due, before + 259200 - 300);
    EXPECT_LE(rows[0].due, after + 259200 - 300);
    EXPECT_TRUE(std::filesystem::exists(dir.file("notifications.json")));
}

// A plan of reminders is a dozen durable writes: the game's calls return before the disk is reached, and
// the changes land in the order asked.
TEST_F(DesktopHostTest, ScheduleChangesWaitForNoDiskAndLandInOrder) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Blocks the background queue until the promise is fulfilled, so the three changes below pile
    // up behind it.
    engine::BackgroundWrites::instance().post([released] { released.wait(); });
    host.showLocalNotification("first", "NOTIKEY_1", 600, 1);
    host.cancelLocalNotification("NOTIKEY_1", 1);
    host.showLocalNotification("again", "NOTIKEY_1", 900, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("notifications.json"))) << "written on the calling thread";
    // Must come before the list is read, since the queued changes cannot run while the block is
    // held. Landing in order leaves one row reading "again"; with the cancel last there would be
    // none.
    release.set_value();

    const auto rows = host.listNotifications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].message, "again");
}

TEST_F(DesktopHostTest, LeaderboardPostsAreListedBestFirst) {
    // The lower score is posted first, so the expected order cannot come from the order of
    // posting.
    host.sendLearderBoard("kavo_leaderboard_point", 300);
    host.sendLearderBoard("kavo_leaderboard_point", 700);
    const auto text = host.leaderboardText();
    EXPECT_LT(text.find("1. 700"), text.find("2. 300")) << text;
    EXPECT_TRUE(std::filesystem::exists(dir.file("leaderboard.json")));
}

TEST_F(DesktopHostTest, AScorePostedJustBeforeTheHostEndsIsStillWritten) {
    {
        // A second host on the same directory, destroyed right after the post. A third one then
        // reads the score back, so it must have come from the file and not from memory.
        host::DesktopHost leaving(dir.path().string());
        leaving.sendLearderBoard("kavo_leaderboard_point", 512);
    }
    engine::BackgroundWrites::instance().waitUntilDone();
    const auto text = host::DesktopHost(dir.path().string()).leaderboardText();
    EXPECT_NE(text.find("1. 512"), std::string::npos) << text;
}

// Clipboard and event queue need SDL's video subsystem (the dummy driver under CTest).
class DesktopHostSdlTest : public DesktopHostTest {
  protected:
    void SetUp() override {
        DesktopHostTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Undoes the set-up in reverse order: SDL first, then the entry points.
        SDL_Quit();
        DesktopHostTest::TearDown();
    }
};

TEST_F(DesktopHostSdlTest, ShareKeepsTheImageAndPutsTheTextOnTheClipboard) {
    host.openShareDialog("脳年齢 18 歳 🎉", "/data/screenshot.jpg");
    EXPECT_EQ(host.lastShare().text, "脳年齢 18 歳 🎉");
    EXPECT_EQ(host.lastShare().imagePath, "/data/screenshot.jpg");
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "脳年齢 18 歳 🎉");
    // SDL allocates the returned text, and the caller has to free it with SDL_free.
    SDL_free(clipboard);
}

TEST_F(DesktopHostSdlTest, ExitPushesQuit) {
    // Empties the queue first, so a quit event left from earlier cannot be taken for the one
    // pushed here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    host.androidExitApp();
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
    EXPECT_TRUE(quit);
}

}  // namespace
