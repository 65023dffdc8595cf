/*
 * Starts a whole GameApp on a headless driver and checks what a launch leaves behind: window,
 * frame interval, scale, first screen and texture cache, then the timer across a trip to the
 * background. The driver is a fixture member, so it exists before SetUp and before the launch. The
 * fixtures take the assets from KAVO_ASSET_DIR, which has to be set for the run. The command line
 * tests need no fixture; they look only at parsed options and printed text.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/GameApp.h"
#include "app/LaunchOptions.h"
#include "app/MainSplash.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/platform/Platform.h"
#include "exercise/GameScene01.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "support/AppTestSupport.h"

using namespace engine;

namespace {

class StartUp : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        FileUtils::instance().setSearchPaths({});
        FileUtils::instance().setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
    }
    HeadlessDriver driver{720, 1280};
};

TEST_F(StartUp, LaunchCreatesTheViewSetsTheFrameAndScaleAndRunsTheFirstScreen) {
    GameApp app(ScreenId::Game01);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* director = Director::getInstance();
    ASSERT_TRUE(director->hasView());
    EXPECT_STREQ(SDL_GetWindowTitle(director->getPlatform().window()), "Kavo");
    // Compared exactly: this is the float nearest to 1/60 s.
    EXPECT_EQ(director->getAnimationInterval(), 0.016666668f);
    // Design width over window width, 1280 / 720 = 1.778.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1280.f / 720);
    EXPECT_FALSE(director->isDisplayStats());
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->isInTransition()) << "the first screen runs without a fade";
    // Asserted rather than expected, because front() below is undefined on an empty list of
    // children.
    ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<GameScene01*>(director->getRunningScene()->getChildren().front()), nullptr);
}

// At the default window size the splash shows its pictures at half size, not at the full size of a window
// that has no content scale yet.
class SplashStart : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        FileUtils::instance().setSearchPaths({});
        FileUtils::instance().setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
    }
    HeadlessDriver driver{540, 960};
};

// The splash's pictures are asked for before the window exists, at the size the window will show them:
// every one of them is then taken by the splash, and it loads no picture that was not asked for.
TEST_F(SplashStart, LaunchOnTheSplashDecodesExactlyItsPicturesAhead) {
    host::setCurrentHost(std::make_unique<host::RecordingHost>());  // the splash asks the host for its data
    GameApp app(ScreenId::Splash);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    TextureCache& cache = Director::getInstance()->getTextureCache();
    EXPECT_EQ(cache.prefetchesPending(), 0u) << "a picture decoded ahead was never used";
    std::set<std::string> asked;
    for (const std::string& image : MainSplash::imagesShown())
        asked.insert(TextureCache::variantFor(image, 540.f / 1280).first);
    // A fixed count keeps the loop below from passing on an empty or shortened list.
    EXPECT_EQ(asked.size(), 7u);
    for (const std::string& path : asked) EXPECT_NE(cache.getTextureForKey(path), nullptr) << path;
    const size_t gearShadows = 4;  // tinted copies of the four gears' pictures
    // 7 + 4 = 11 textures in all; a twelfth would be a picture that imagesShown() leaves out.
    EXPECT_EQ(cache.size(), asked.size() + gearShadows) << "the splash loads a picture it does not list";
    // An empty scene takes the splash's place before the host goes, so the splash is not the
    // running screen while there is no host.
    Director::getInstance()->runWithScene(Scene::create());
    host::setCurrentHost(nullptr);
}

TEST_F(StartUp, TimeAwayInTheBackgroundIsNeverAddedToTheTimer) {
    GameApp app(ScreenId::Game01);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    driver.step(60);
    std::string before = driver.findByName("timer")->getDescriptionText();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    driver.step(600);  // ten seconds away
    EXPECT_EQ(driver.findByName("timer")->getDescriptionText(), before);
    app.applicationWillEnterForeground();
    driver.step(1, 5.0f);  // the first frame after coming back has no frame time, however long it was
    EXPECT_EQ(driver.findByName("timer")->getDescriptionText(), before);
    // Without this step a timer that never resumed would pass as well: the second frame after the
    // return has to count again.
    driver.step(1);
    EXPECT_NE(driver.findByName("timer")->getDescriptionText(), before);
}

TEST(CommandLine, OptionsAndTheirErrors) {
    LaunchOptions plain = LaunchOptions::parse({});
    EXPECT_EQ(plain.width, 540);
    EXPECT_EQ(plain.height, 960);
    EXPECT_EQ(plain.firstScreen, ScreenId::Splash);
    LaunchOptions full =
        LaunchOptions::parse({"--size", "720x1280", "--lang", "ja", "--data-dir", "/tmp/k", "--import",
                              "old.txt", "--demo-rewarded-video", "--scene", "game01"});
    EXPECT_TRUE(full.error.empty()) << full.error;
    EXPECT_EQ(full.width, 720);
    EXPECT_EQ(full.language, "ja");
    EXPECT_EQ(full.dataDir, "/tmp/k");
    EXPECT_EQ(full.importFile, "old.txt");
    EXPECT_TRUE(full.demoRewardedVideo);
    EXPECT_EQ(full.firstScreen, ScreenId::Game01);
    // One case for each kind of refusal: a malformed size, a well-formed size that is not
    // accepted, a missing value, an unknown screen and an unknown option. The wording of the error
    // is left open; only its presence counts.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--size", "12x"}, {"--size", "50x50"}, {"--size"}, {"--scene", "nowhere"}, {"--what"}}) {
        EXPECT_FALSE(LaunchOptions::parse(bad).error.empty()) << bad.front();
    }
    EXPECT_TRUE(LaunchOptions::parse({"--notifications"}).listNotifications);
    EXPECT_TRUE(LaunchOptions::parse({"--leaderboard"}).printLeaderboard);
    EXPECT_TRUE(LaunchOptions::parse({"--version"}).version);
    EXPECT_TRUE(LaunchOptions::parse({"--paths"}).printPaths);
    EXPECT_TRUE(LaunchOptions::parse({"--reminder-agent", "--data-dir", "/tmp/k"}).reminderAgent);
    // The default is checked too, so that the true below can only come from the option.
    EXPECT_FALSE(plain.fullscreen);
    EXPECT_TRUE(LaunchOptions::parse({"--fullscreen"}).fullscreen);
}

TEST(CommandLine, VersionAndHelpSayWhatTheManPageIsMadeOf) {
    EXPECT_EQ(LaunchOptions::versionText(), std::string("kavo ") + KAVO_VERSION_NAME + "\n");
    const std::string help = LaunchOptions::usage();
    // With start position 0, rfind can match only at the very beginning, so a result of 0 means
    // the help text starts with these words.
    EXPECT_EQ(help.rfind("Usage: kavo ", 0), 0u) << "the man page's synopsis comes from this line";
    for (const char* option : {"--version", "--reminder-agent", "--help", "--data-dir"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
