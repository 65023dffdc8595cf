#pragma once
// Fixture of the hub tests: an empty settings store, a string table of the test's own and a scripted random
// source, all private to the running test.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/LocalizedString.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "ui/UtilitiesFunc.h"

class HubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = ::testing::TempDir() + "hub_" + test->test_suite_name() + "_" + test->name() + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "en.lproj");
        engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setResourceRoot(dir);
        engine::DeviceLanguage::setOverride("en");
        resetLocalizedStringTable();
        UtilitiesFunc::setRandomSourceForTests([this] {
            ++randomDraws;
            uint32_t v = randomValues.empty() ? 0 : randomValues.front();
            if (!randomValues.empty()) randomValues.pop_front();
            return v;
        });
    }
    void TearDown() override {
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        resetLocalizedStringTable();
        engine::DeviceLanguage::setOverride("");
        engine::FileUtils::instance().setSearchPaths({});
    }
    /// Serves `table` (string-table text) as the English table.
    void writeStrings(const std::string& table) {
        std::ofstream(dir + "en.lproj/Localizable.strings", std::ios::binary) << table;
        resetLocalizedStringTable();
    }

    std::string dir;
    std::deque<uint32_t> randomValues;
    int randomDraws = 0;
};
