#pragma once
// Fixture of the reminder tests: an empty settings store, a string table of the test's own and a recording
// host, all private to the running test. No video: these tests also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/LocalizedString.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "ui/UtilitiesFunc.h"

/// The texts the reminder tests expect their formats to produce.
inline constexpr const char* kReminderStrings =
    R"("InfoNotificationLocalMessageFirst" = "Welcome! Every %d days";
"InfoNotificationLocalMessage" = "Train again after %d days";
"NotificationAction" = "Go";
"MenuRankNotification" = "Stars to collect";
)";

class ReminderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = ::testing::TempDir() + "reminders_" + test->test_suite_name() + "_" + test->name() + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "en.lproj");
        std::ofstream(dir + "en.lproj/Localizable.strings", std::ios::binary) << kReminderStrings;
        engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setResourceRoot(dir);
        engine::DeviceLanguage::setOverride("en");
        resetLocalizedStringTable();
        auto owned = std::make_unique<host::RecordingHost>();
        recorder = owned.get();
        host::setCurrentHost(std::move(owned));
    }
    void TearDown() override {
        // A worker still posting would use the host destroyed below.
        ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        host::setCurrentHost(nullptr);
        resetLocalizedStringTable();
        engine::DeviceLanguage::setOverride("");
        engine::FileUtils::instance().setSearchPaths({});
    }

    /// Waits for the workers, failing the test when one is still running after ten seconds.
    void waitForWorkers() { ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000)); }

    /// What the host holds after replaying every recorded show and cancel: key -> (message, delay, id).
    std::map<std::string, std::tuple<std::string, int, int>> scheduled() const {
        std::map<std::string, std::tuple<std::string, int, int>> held;
        for (const auto& call : recorder->calls()) {
            if (call.name == "showLocalNotification") {
                held[call.args[1]] = {call.args[0], std::stoi(call.args[2]), std::stoi(call.args[3])};
            } else if (call.name == "cancelLocalNotification") {
                held.erase(call.args[0]);
            }
        }
        return held;
    }

    std::string dir;
    host::RecordingHost* recorder = nullptr;
};
