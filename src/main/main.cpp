// The desktop executable: reads the command line, sets up the writable and resource directories and the
// desktop host, then runs the game.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LaunchOptions.h"
#include "app/ScreenRegistry.h"
#include "core/ScreenCatalog.h"
#include "engine/DataDirectoryLock.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "host/ReminderAgent.h"
#include "host/ReminderAgentLauncher.h"

namespace {

void printNotifications(const host::DesktopHost& desktop) {
    auto rows = desktop.listNotifications();
    if (rows.empty()) std::printf("No reminders are scheduled.\n");
    for (const auto& row : rows) {
        std::time_t due = static_cast<std::time_t>(row.due);
        char when[64];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&due));
        std::printf("%s  %s #%d  %s\n", when, row.key.c_str(), row.id, row.message.c_str());
    }
}

/// Ends the game after `frames` frames and tells stdout when the first one has been drawn.
void quitAfterFrames(int frames) {
    auto* director = engine::Director::getInstance();
    director->runAfterNextDraw([] {
        std::printf("first frame\n");
        std::fflush(stdout);
    });
    static int left = 0;
    left = frames;
    director->getScheduler().scheduleUpdate(
        &left,
        [director](float) {
            if (--left <= 0) director->end();
        },
        false);
}

/// Why the game cannot start with these directories, for a person to read; empty when it can.
std::string directoryProblem(engine::FileUtils& files) {
    std::error_code ec;
    if (!std::filesystem::is_directory(files.resourceRoot(), ec))
        return "no assets directory at " + files.resourceRoot() + " (set KAVO_ASSET_DIR)";
    return files.writableDirectoryProblem();
}

}  // namespace

int main(int argc, char** argv) {
    registerGameScreens();  // the command line names screens
    LaunchOptions options = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "kavo: %s\n%s", options.error.c_str(), LaunchOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", LaunchOptions::usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s", LaunchOptions::versionText().c_str());
        return 0;
    }
    auto& files = engine::FileUtils::instance();
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    if (options.reminderAgent) return host::ReminderAgent(files.writablePath()).run();
    files.setResourceRoot(engine::FileUtils::defaultResourceRoot());
    if (!options.language.empty()) engine::DeviceLanguage::setOverride(options.language);
    if (options.printPaths) {
        std::printf("data: %s\nassets: %s\n", files.writablePath().c_str(), files.resourceRoot().c_str());
        return 0;
    }
    if (std::string problem = directoryProblem(files); !problem.empty()) {
        std::fprintf(stderr, "kavo: %s\n", problem.c_str());
        return 1;
    }

    auto desktop = std::make_unique<host::DesktopHost>(files.writablePath());
    if (options.listNotifications) {
        printNotifications(*desktop);
        return 0;
    }
    if (options.printLeaderboard) {
        std::printf("%s", desktop->leaderboardText().c_str());
        return 0;
    }
    // Held until the process ends: a second copy would overwrite this one's settings and runs.
    engine::DataDirectoryLock lock(files.writablePath());
    if (!lock.held()) {
        std::fprintf(stderr, "kavo: %s\n", lock.problem().c_str());
        return 1;
    }
    desktop->setDemoRewardedVideo(options.demoRewardedVideo);
    desktop->setImportFile(options.importFile);
    desktop->setReminderAgentProgram(host::ReminderAgentLauncher::currentExecutable());
    host::DesktopHost* host = desktop.get();
    host::setCurrentHost(std::move(desktop));

    auto* director = engine::Director::getInstance();
    engine::ViewOptions view;
    view.width = options.width;
    view.height = options.height;
    view.softwareRenderer = options.softwareRenderer;
    view.fullscreen = options.fullscreen;
    director->setViewOptions(view);
    // The desktop host's simulated video runs on frame time, like everything else in the game. Only the demo
    // has one: without it an every-frame update would keep the loop from ever sleeping.
    if (options.demoRewardedVideo)
        director->getScheduler().scheduleUpdate(
            host, [host](float dt) { host->update(dt); }, false);

    if (options.quitAfterFrames > 0) quitAfterFrames(options.quitAfterFrames);

    GameApp app(ScreenCatalog::isAvailable(options.firstScreen) ? options.firstScreen : ScreenId::Game01);
    int code = app.run();
    engine::Director::destroyInstance();
    host::setCurrentHost(nullptr);
    return code;
}
