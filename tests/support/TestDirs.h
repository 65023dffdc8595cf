#pragma once
// Folders of one test alone: CTest runs tests side by side, each in its own process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

/// A temporary directory of the running test alone, emptied at the start; ends with a slash.
inline std::string freshTestDir(const std::string& purpose) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir =
        ::testing::TempDir() + purpose + "_" + test->test_suite_name() + "_" + test->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// The folder the picture tests write to for a person to look at (KAVO_PICTURE_DIR, by default pictures/ in
/// the build tree); it exists, and the path ends with a slash.
inline std::string pictureDir() {
    const char* set = std::getenv("KAVO_PICTURE_DIR");
    std::string dir = std::string(set && *set ? set : "pictures") + "/";
    std::filesystem::create_directories(dir);
    return dir;
}
