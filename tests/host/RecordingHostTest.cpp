/*
 * Checks a host bridge that notes down each call, by name and with its arguments as text, and the
 * table of handlers through which the host answers the game. The version and the save data are not
 * return values: asking for them runs a handler from that table, provided an answer was set
 * beforehand. The table is shared by the whole process, so the tests that fill it empty it again
 * at the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/HostEntryPoints.h"
#include "host/RecordingHost.h"

namespace {

using Call = host::RecordingHost::Call;

TEST(RecordingHost, RecordsEveryCallInOrderWithItsArguments) {
    host::RecordingHost rec;
    // The calls go through the base class, so an override that no longer matches the interface
    // would show up here.
    host::HostBridge& bridge = rec;
    bridge.openShareDialog("msg 🎉", "/w/screenshot.jpg");
    bridge.showOnGooglePlay();
    bridge.openGooglePlay("org.example.app");
    bridge.showGooglePlayDeveloper();
    bridge.openDeviceVibration(true);
    bridge.openDeviceVibration(false);
    bridge.loadAdmobRewardAd();
    bridge.displayRewardVideo();
    bridge.getAdmobRewardVideoRecived();
    bridge.showLocalNotification("text", "NOTIKEY_3", 777300, 3);
    bridge.cancelLocalNotification("NOTIKEY_3", 3);
    bridge.sendLearderBoard("kavo_leaderboard_point", 799);
    bridge.showLearderBoard("kavo_leaderboard_point");
    bridge.androidExitApp();
    bridge.getAppVersionName();
    bridge.loadKavoDatas();
    bridge.detachCurrentThread();

    const std::vector<Call> expected = {
        {"openShareDialog", {"msg 🎉", "/w/screenshot.jpg"}},
        {"showOnGooglePlay", {}},
        {"openGooglePlay", {"org.example.app"}},
        {"showGooglePlayDeveloper", {}},
        {"openDeviceVibration", {"true"}},
        {"openDeviceVibration", {"false"}},
        {"loadAdmobRewardAd", {}},
        {"displayRewardVideo", {}},
        {"getAdmobRewardVideoRecived", {}},
        {"showLocalNotification", {"text", "NOTIKEY_3", "777300", "3"}},
        {"cancelLocalNotification", {"NOTIKEY_3", "3"}},
        {"sendLearderBoard", {"kavo_leaderboard_point", "799"}},
        {"showLearderBoard", {"kavo_leaderboard_point"}},
        {"androidExitApp", {}},
        {"getAppVersionName", {}},
        {"loadKavoDatas", {}},
        {"detachCurrentThread", {}},
    };
    // The arguments are compared as text: true becomes "true" and 777300 becomes "777300". Calls
    // without arguments have an empty list.
    EXPECT_EQ(rec.calls(), expected);
    EXPECT_EQ(rec.callsNamed("openDeviceVibration").size(), 2u);

    rec.clear();
    EXPECT_TRUE(rec.calls().empty());
}

TEST(RecordingHost, QueriesAnswerWhatWasSet) {
    host::RecordingHost rec;
    // Before anything is set the answer is false, and asking does not change it.
    EXPECT_FALSE(rec.getAdmobRewardVideoRecived());
    rec.setRewardVideoReady(true);
    EXPECT_TRUE(rec.getAdmobRewardVideoRecived());
}

TEST(RecordingHost, VersionAndSaveDataAnswerThroughEntryPointsOnlyWhenSet) {
    std::vector<std::string> answers;
    // The handlers hold a reference to the local vector, while the table outlives this test. The
    // reset at the end keeps later calls from reaching a vector that is gone.
    host::entryPoints().setAppVersionName = [&](const std::string& v) { answers.push_back("version " + v); };
    host::entryPoints().setKavoSaveDatas = [&](const std::string& d) { answers.push_back("datas " + d); };

    host::RecordingHost rec;
    rec.getAppVersionName();
    rec.loadKavoDatas();
    // Both handlers were installed, so the silence comes from the missing answers and not from an
    // empty table.
    EXPECT_TRUE(answers.empty());

    rec.setVersionAnswer("2.1.0");
    rec.setSaveDatasAnswer("");
    rec.getAppVersionName();
    rec.loadKavoDatas();
    EXPECT_EQ(answers, (std::vector<std::string>{"version 2.1.0", "datas "}));
    host::entryPoints() = {};
}

TEST(RecordingHost, CallsFromSeveralThreadsAreAllKept) {
    host::RecordingHost rec;
    constexpr int kThreads = 6;
    constexpr int kCalls = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The recorder
        // can be captured by reference, since the threads are joined before it goes out of scope.
        threads.emplace_back([&rec, t] {
            for (int i = 0; i < kCalls; ++i)
                rec.showLocalNotification("m", std::string("K").append(std::to_string(t)), i, t);
            rec.detachCurrentThread();
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(rec.callsNamed("showLocalNotification").size(), static_cast<size_t>(kThreads * kCalls));
    EXPECT_EQ(rec.callsNamed("detachCurrentThread").size(), static_cast<size_t>(kThreads));
    // Each thread's calls keep their own order.
    std::vector<int> next(kThreads, 0);
    for (const auto& call : rec.callsNamed("showLocalNotification")) {
        // The id argument holds the thread number and the argument before it holds that thread's
        // running count, so next[t] is the count expected next. If thread 2 were recorded as 0, 1,
        // 3, the third check would compare 3 with 2 and fail. Threads may interleave freely.
        const int t = std::stoi(call.args[3]);
        EXPECT_EQ(std::stoi(call.args[2]), next[t]++);
    }
}

TEST(HostEntryPoints, MissingHandlersDoNothingAndInstalledOnesRun) {
    // Starts from an empty table whatever ran before, so the five calls below meet no handler and
    // must simply return.
    host::entryPoints() = {};
    host::callAdmobRewardVideoRecived();
    host::callSetGetRewardStarAnime();
    host::callShowGetRewardStarAnime();
    host::callSetAppVersionName("1.0");
    host::callSetKavoSaveDatas("x");

    int rewards = 0;
    host::entryPoints().showGetRewardStarAnime = [&] { ++rewards; };
    host::callShowGetRewardStarAnime();
    // Its name is close to the installed handler's, so the count staying at 1 shows that the two
    // slots are kept apart.
    host::callSetGetRewardStarAnime();  // still unset
    EXPECT_EQ(rewards, 1);
    // The installed handler refers to the local counter and must not outlive it.
    host::entryPoints() = {};
}

}  // namespace
