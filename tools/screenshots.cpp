// Writes a picture of every screen of this build in every language, for people to look at:
// out/screenshots/<screen>_<lang>.png. The game runs headless on a temporary writable directory, so the
// player's own data is never read or changed.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/MainSplash.h"
#include "app/ScreenRegistry.h"
#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "ui/UtilitiesFunc.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kLanguages = {"en", "ja", "zh-Hans", "zh-Hant"};
constexpr float kDesignWidth = 1280.f;
// Every screen's entry motions (buttons sliding in, first prompts) are over by then.
constexpr float kIntroSeconds = 3.f;

struct Options {
    std::string outDir = "out/screenshots";
    std::vector<std::string> screens;  // empty: every screen of the build
    std::vector<std::string> languages = kLanguages;
    float seconds = kIntroSeconds;  // further play time after the fade, before the picture
    int width = 540, height = 960;  // the window: phone shape by default
    int theme = 0;                  // background theme; 0 keeps the one a first start chooses
    bool help = false;
    std::string error;
};

const char* kUsage =
    "usage: screenshots [--out DIR] [--screen NAME] [--lang CODE] [--seconds S] [--size WxH] [--theme N]\n"
    "  --out DIR      where the pictures go (default out/screenshots)\n"
    "  --screen NAME  only this screen (default: every screen of the build)\n"
    "  --lang CODE    only this language: en, ja, zh-Hans or zh-Hant (default: all four)\n"
    "  --seconds S    run S more seconds after the fade before the picture (default 3: after the intros;\n"
    "                 0 shows the first frame; the splash is taken before it moves on to the menu)\n"
    "  --size WxH     window size (default 540x960, phone shape; 1200x1600 is tablet shape)\n"
    "  --theme N      background theme 1 to 12 (default: the one a first start chooses)\n";

bool isKnownLanguage(const std::string& code) {
    for (const std::string& known : kLanguages)
        if (code == known) return true;
    return false;
}

bool isScreenInBuild(const std::string& name) {
    std::optional<ScreenId> id = ScreenCatalog::fromName(name);
    return id && ScreenCatalog::isAvailable(*id);
}

Options parse(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            options.error = arg == "--out" || arg == "--screen" || arg == "--lang" || arg == "--seconds" ||
                                    arg == "--size" || arg == "--theme"
                                ? arg + " needs a value"
                                : "unknown option " + arg;
            break;
        }
        const std::string& value = args[++i];
        if (arg == "--out") {
            options.outDir = value;
        } else if (arg == "--screen") {
            if (!isScreenInBuild(value)) options.error = "no screen " + value + " in this build";
            options.screens = {value};
        } else if (arg == "--lang") {
            if (!isKnownLanguage(value)) options.error = "unknown language " + value;
            options.languages = {value};
        } else if (arg == "--seconds") {
            size_t used = 0;
            options.seconds = UtilitiesFunc::stof(value, &used);
            if (used != value.size() || !(options.seconds >= 0 && options.seconds <= 600))
                options.error = "--seconds takes a number from 0 to 600";
        } else if (arg == "--size") {
            if (std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 100 || options.height < 100 || options.width > 4096 || options.height > 4096)
                options.error = "--size takes WIDTHxHEIGHT from 100 to 4096";
        } else if (arg == "--theme") {
            if (std::sscanf(value.c_str(), "%d", &options.theme) != 1 || options.theme < 1 ||
                options.theme > 12)
                options.error = "--theme takes a number from 1 to 12";
        } else {
            options.error = "unknown option " + arg;
        }
    }
    if (options.screens.empty()) options.screens = ScreenCatalog::availableNames();
    return options;
}

/// A fresh directory under the system's temporary folder, removed with everything in it at the end.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "kavo-screenshots-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    /// Empty when the directory could not be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// Switches the texts to another language. The table adds its language folder to the search paths when it
/// loads, so the folder of the language before must go first.
void useLanguage(const std::string& code) {
    engine::DeviceLanguage::setOverride(code);
    engine::FileUtils::instance().setSearchPaths({});
    resetLocalizedStringTable();
}

// The splash moves on to the menu by itself when its intro ends: its picture is taken just before.
constexpr float kBeforeSplashLeaves = 0.1f;

/// Opens the screen through the fade, lets it run `seconds` more (the splash until just before it leaves) and
/// writes the picture.
bool shoot(engine::HeadlessDriver& driver, const std::string& screen, float seconds,
           const std::string& file) {
    bool splash = screen == "splash";
    if (splash) seconds = std::min(seconds, MainSplash::kIntroSeconds - kBeforeSplashLeaves);
    ScreenCatalog::open(*ScreenCatalog::fromName(screen));
    driver.stepSeconds(engine::Director::kTransitionSeconds);
    driver.step();  // the first frame of the screen after its fade
    if (seconds > 0) driver.stepSeconds(seconds);
    bool written = driver.writePng(file);
    // Let it leave now, or it would leave from the next screen opened.
    if (splash) driver.stepSeconds(kBeforeSplashLeaves + engine::Director::kTransitionSeconds);
    return written;
}

int run(const Options& options) {
    TemporaryDirectory data;
    if (data.path().empty()) {
        std::fprintf(stderr, "screenshots: cannot make a temporary directory\n");
        return 1;
    }
    std::string root = engine::FileUtils::defaultResourceRoot();
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "screenshots: no assets at %s (set KAVO_ASSET_DIR)\n", root.c_str());
        return 1;
    }
    std::error_code made;
    fs::create_directories(options.outDir, made);
    if (made) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", options.outDir.c_str());
        return 1;
    }

    auto& files = engine::FileUtils::instance();
    files.setWritablePath(data.path());
    files.setResourceRoot(root);
    host::setCurrentHost(std::make_unique<host::DesktopHost>(files.writablePath()));

    int failures = 0;
    {
        engine::HeadlessDriver driver(options.width, options.height);
        if (!driver.createView("screenshots")) {
            std::fprintf(stderr, "screenshots: no headless view: %s\n", SDL_GetError());
            host::setCurrentHost(nullptr);
            return 1;
        }
        auto* director = engine::Director::getInstance();
        director->setContentScaleFactor(kDesignWidth / director->getVisibleSize().width);
        SaveData::initFirstLaunch();
        if (options.theme > 0) SaveData::saveInt(savekey::kThemeCurrent, options.theme);
        director->runWithScene(engine::Scene::create());
        for (const std::string& screen : options.screens) {
            for (const std::string& language : options.languages) {
                useLanguage(language);
                std::string file = (fs::path(options.outDir) / (screen + "_" + language + ".png")).string();
                if (shoot(driver, screen, options.seconds, file)) {
                    std::printf("%s\n", file.c_str());
                } else {
                    std::fprintf(stderr, "screenshots: could not write %s\n", file.c_str());
                    ++failures;
                }
            }
        }
    }
    useLanguage("");
    host::setCurrentHost(nullptr);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    registerGameScreens();  // the command line names screens
    Options options = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "screenshots: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    return run(options);
}
