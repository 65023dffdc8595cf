#pragma once
// Fixtures for game-side unit tests: a fresh settings store and a string table of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/LocalizedString.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "support/TestDirs.h"

/// Points the process-wide settings store at an empty file of this test.
class FreshStore : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = freshTestDir("store");
        engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
    }
    std::string dir;
};

/// Serves a string table of the test's own as the English table.
class OwnStringTable : public ::testing::Test {
  protected:
    void SetUp() override {
        root = freshTestDir("strings");
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setResourceRoot(root);
        engine::DeviceLanguage::setOverride("en");
        resetLocalizedStringTable();
    }
    void TearDown() override {
        resetLocalizedStringTable();
        engine::DeviceLanguage::setOverride("");
        engine::FileUtils::instance().setSearchPaths({});
    }
    void writeTable(const std::string& text, const std::string& folder = "en.lproj") {
        std::filesystem::create_directories(root + folder);
        std::ofstream(root + folder + "/Localizable.strings", std::ios::binary) << text;
    }
    std::string root;
};
