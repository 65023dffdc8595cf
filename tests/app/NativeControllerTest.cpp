/*
 * Checks the layer between the game and its host by putting a recording host in place of the real
 * one. Calls going out are compared as a method name and a list of argument texts, queries are
 * answered from values set on the recorder, and one call coming in has to end up in the saved
 * data. The fixture starts each test on a fresh store with a new recorder and takes the host away
 * again afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "host/HostBridge.h"
#include "host/HostEntryPoints.h"
#include "host/RecordingHost.h"
#include "support/AppTestSupport.h"

namespace {

class NativeControllerTest : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        auto owned = std::make_unique<host::RecordingHost>();
        // The raw pointer has to be taken before the move, because owned is null afterwards. It
        // merely borrows the recorder, so it must not be used once TearDown has replaced the host.
        recorder = owned.get();
        host::setCurrentHost(std::move(owned));
    }
    void TearDown() override { host::setCurrentHost(nullptr); }
    host::RecordingHost* recorder = nullptr;
};

TEST_F(NativeControllerTest, EveryCallReachesItsHostMethodWithItsArguments) {
    struct Case {
        std::function<void()> call;
        std::string method;
        std::vector<std::string> args;
    };
    // The expected arguments are texts: true becomes "true" and 86400 becomes "86400".
    // setNotification takes six arguments but four are expected at the host, so "open" and 1 are
    // not passed on.
    const std::vector<Case> cases = {
        {[] { NativeController::openShareDialog("脳年齢 20 歳", "/tmp/screenshot.jpg"); },
         "openShareDialog",
         {"脳年齢 20 歳", "/tmp/screenshot.jpg"}},
        {[] { NativeController::openStoreRate(); }, "showOnGooglePlay", {}},
        {[] { NativeController::openStore("org.example.puzzle"); }, "openGooglePlay", {"org.example.puzzle"}},
        {[] { NativeController::openDeveloperStore(); }, "showGooglePlayDeveloper", {}},
        {[] { NativeController::openDeviceVibration(true); }, "openDeviceVibration", {"true"}},
        {[] { NativeController::loadAdmobRewardVideo(); }, "loadAdmobRewardAd", {}},
        {[] { NativeController::showAdmobRewardVideo(); }, "displayRewardVideo", {}},
        {[] { NativeController::setNotification("Time to train", "alarm", 86400, 3, "open", 1); },
         "showLocalNotification",
         {"Time to train", "alarm", "86400", "3"}},
        {[] { NativeController::cancelNotification("alarm", 3); }, "cancelLocalNotification", {"alarm", "3"}},
        {[] { NativeController::sendLearderBoard("kavo_leaderboard_point", 812); },
         "sendLearderBoard",
         {"kavo_leaderboard_point", "812"}},
        {[] { NativeController::showLearderBoard("kavo_leaderboard_point"); },
         "showLearderBoard",
         {"kavo_leaderboard_point"}},
        {[] { NativeController::androidExit(); }, "androidExitApp", {}},
        {[] { NativeController::getAppVersionName(); }, "getAppVersionName", {}},
        {[] { NativeController::loadKavoDatas(); }, "loadKavoDatas", {}},
        {[] { NativeController::detachCurrentThread(); }, "detachCurrentThread", {}},
    };
    for (const Case& c : cases) {
        // Without this, calls from earlier cases would pile up and the count of one below would
        // fail from the second case on.
        recorder->clear();
        c.call();
        auto calls = recorder->calls();
        // This must be an ASSERT, since the next lines index calls[0].
        ASSERT_EQ(calls.size(), 1u) << c.method;
        EXPECT_EQ(calls[0].name, c.method);
        EXPECT_EQ(calls[0].args, c.args) << c.method;
    }
}

TEST_F(NativeControllerTest, QueriesAnswerWhatTheHostSaysAndTheInsideAnswersAreFixed) {
    recorder->setRewardVideoReady(true);
    EXPECT_TRUE(NativeController::getAdmobRewardVideoRecived());
    recorder->setRewardVideoReady(false);
    EXPECT_FALSE(NativeController::getAdmobRewardVideoRecived());
    // The recorder is given nothing to answer here; these three results are expected as constants.
    EXPECT_FALSE(NativeController::isSafeAreaTop());
    EXPECT_FALSE(NativeController::isSafeAreaBottom());
    EXPECT_TRUE(NativeController::checkShareOther());
}

TEST_F(NativeControllerTest, TheVersionEntryPointStoresTheVersionName) {
    // Both registrations come before the host's call, so that the version name has a receiver that
    // can store it.
    NativeController::installEntryPoints();
    StartUp::listenToHostAnswers();
    host::callSetAppVersionName("2.1.0");
    EXPECT_EQ(SaveData::loadString(savekey::kThisVersion), "2.1.0");
    host::callAdmobRewardVideoRecived();  // does nothing, harmlessly
}

}  // namespace
