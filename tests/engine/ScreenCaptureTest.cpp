/*
 * Checks that captureScreen runs its callback from a later driver step instead of at once, and
 * that the file it writes shows the drawn scene. The fixture fills the scene with one green layer
 * and points the writable path at a directory named after the running test, so a relative file
 * name lands there and no earlier capture is left in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/ScreenCapture.h"

using namespace engine;

namespace {

class Capture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = ::testing::TempDir() + "capture_" + test->name() + "/";
        std::filesystem::remove_all(dir);
        FileUtils::instance().setWritablePath(dir);
        scene->addChild(LayerColor::create({0, 200, 0, 255}));
    }
    std::string dir;
};

TEST_F(Capture, CompletesAfterTheFrameIsDrawnWithTheFrameInAJpeg) {
    bool called = false, succeeded = false;
    std::string path;
    captureScreen(
        [&](bool ok, const std::string& full) {
            called = true;
            succeeded = ok;
            path = full;
        },
        "screenshot.jpg");
    EXPECT_FALSE(called);  // nothing until a frame is drawn
    driver.step();
    ASSERT_TRUE(called);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(path, dir + "screenshot.jpg");
    auto image = Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 540);
    // Samples row 480, column 270, at four bytes per pixel. JPEG is lossy, so green only has to
    // lie within 6 of 200.
    const uint8_t* center = image->pixels() + (480 * image->pitch()) + 270 * 4;
    EXPECT_NEAR(center[1], 200, 6);
    EXPECT_LT(center[0], 10);
}

TEST_F(Capture, AnUnwritablePlaceIsReportedAsFailure) {
    bool called = false, succeeded = true;
    captureScreen(
        [&](bool ok, const std::string&) {
            called = true;
            succeeded = ok;
        },
        "/nonexistent-dir/for/capture.jpg");
    driver.step();
    EXPECT_TRUE(called);
    EXPECT_FALSE(succeeded);
}

}  // namespace
