#pragma once
// A headless engine with an empty running scene, plus helpers that write particle description files into a
// folder of the running test alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

/// One key and its complete value element, e.g. {"speed", "<real>12</real>"}.
using PlistEntry = std::pair<std::string, std::string>;

/// A property-list text holding the entries in order.
inline std::string plistText(const std::vector<PlistEntry>& entries) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) text += "  <key>" + key + "</key>\n  " + value + "\n";
    return text + "</dict>\n</plist>\n";
}

/// The value element of a real number.
inline std::string real(double value) {
    return "<real>" + std::to_string(value) + "</real>";
}

class ParticleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string id = std::string(test->test_suite_name()) + "_" + test->name();
        std::replace(id.begin(), id.end(), '/', '_');  // parameterised tests name themselves with slashes
        dir = ::testing::TempDir() + "particles_" + id + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }

    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Writes `bytes` to a file of this test's folder and returns its absolute path.
    std::string writeFile(const std::string& name, const std::string& bytes) const {
        std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    engine::HeadlessDriver driver{540, 960};
    engine::Scene* scene = nullptr;
    std::string dir;  ///< this test's own folder, with a trailing slash
};
