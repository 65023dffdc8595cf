/*
 * Turns the argument list into a LaunchOptions value and builds the texts for help and version.
 * Parsing is one pass from left to right that starts from the defaults in the struct, so a
 * repeated option keeps its last value. Problems are not thrown or printed here: the first one is
 * stored in `error` and ends the pass, so a caller has to look at that field before relying on the
 * rest. Screen names are checked against, and listed from, ScreenCatalog.
 */
#include "app/LaunchOptions.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool parseSize(const std::string& text, LaunchOptions& options) {
    int w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "540x960" converts two items and passes, "540x960p"
    // converts three and fails, "540" only one. Both sides must lie within 100 to 8192.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 100 || h < 100 || w > 8192 ||
        h > 8192)
        return false;
    // Written only after every check, so a rejected size leaves the defaults in place.
    options.width = w;
    options.height = h;
    return true;
}

}  // namespace

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& args) {
    LaunchOptions options;
    for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves `i` past it, so the loop doesn't read it again as an
        // option. Whatever follows is taken, even if it starts with dashes. At the end of the list
        // it sets `error` and returns nothing.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < args.size()) return args[++i];
            options.error = arg + " needs a value";
            return std::nullopt;
        };
        if (arg == "--size") {
            // `v &&` keeps the "needs a value" message from being replaced by the one about the
            // format.
            if (auto v = value(); v && !parseSize(*v, options))
                options.error = "--size wants WIDTHxHEIGHT, e.g. 540x960";
        } else if (arg == "--lang") {
            if (auto v = value()) options.language = *v;
        } else if (arg == "--data-dir") {
            if (auto v = value()) options.dataDir = *v;
        } else if (arg == "--import") {
            if (auto v = value()) options.importFile = *v;
        } else if (arg == "--scene") {
            if (auto v = value()) {
                auto screen = ScreenCatalog::fromName(*v);
                // A screen that is known but not available is treated like an unknown name and
                // gets the same message.
                if (screen && !ScreenCatalog::isAvailable(*screen)) screen.reset();
                if (screen)
                    options.firstScreen = *screen;
                else
                    options.error = "no screen named " + *v;
            }
        } else if (arg == "--demo-rewarded-video") {
            options.demoRewardedVideo = true;
        } else if (arg == "--notifications") {
            options.listNotifications = true;
        } else if (arg == "--leaderboard") {
            options.printLeaderboard = true;
        } else if (arg == "--paths") {
            options.printPaths = true;
        } else if (arg == "--quit-after-frames") {
            if (auto v = value()) {
                options.quitAfterFrames = std::atoi(v->c_str());
                // atoi gives 0 for text without a leading number, so this test rejects "abc" as
                // well as "0" and "-3".
                if (options.quitAfterFrames <= 0)
                    options.error = "--quit-after-frames wants a positive count";
            }
        } else if (arg == "--software") {
            options.softwareRenderer = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--reminder-agent") {
            options.reminderAgent = true;
        } else {
            options.error = "unknown option " + arg;
        }
    }
    return options;
}

std::string LaunchOptions::usage() {
    std::string screens;
    // Each name brings its own leading space, so the list can follow the colon directly.
    for (const std::string& name : ScreenCatalog::availableNames()) screens += " " + name;
    return "Usage: kavo [OPTION]...\n"
           "A brain-training game: six short timed exercises, results with stars, and a hub of puzzles.\n"
           "\n"
           "Options:\n"
           "  --size WxH              window size in window units (default 540x960)\n"
           "  --lang CODE             language instead of the device's (en, ja, zh-Hans, zh-Hant)\n"
           "  --data-dir DIR          where the game keeps its data (also $KAVO_DATA_DIR)\n"
           "  --scene NAME            open a screen directly:" +
           screens +
           "\n"
           "  --import FILE           data of an earlier installation for the first start\n"
           "  --demo-rewarded-video   simulate a rewarded video\n"
           "  --notifications         list the scheduled reminders and exit\n"
           "  --leaderboard           print the local leaderboard and exit\n"
           "  --paths                 print the data and asset directories and exit\n"
           "  --software              draw with SDL's software renderer\n"
           "  --fullscreen            start on the whole screen (F11 switches at any time)\n"
           "  --quit-after-frames N   quit after N frames, saying \"first frame\" when the first is drawn\n"
           "  --reminder-agent        show the scheduled reminders as desktop notifications at their times\n"
           "                          (started at login and by the game; one per data directory)\n"
           "  --version               print the version and exit\n"
           "  -h, --help              print this help and exit\n";
}

std::string LaunchOptions::versionText() {
    return std::string("kavo ") + KAVO_VERSION_NAME + "\n";
}
