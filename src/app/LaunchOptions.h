#pragma once
// The desktop command line.

#include <optional>
#include <string>
#include <vector>

#include "core/ScreenCatalog.h"

/// What the command line asks for; see usage().
struct LaunchOptions {
    int width = 540;
    int height = 960;
    std::string language;    ///< overrides the device language
    std::string dataDir;     ///< overrides the writable directory
    std::string importFile;  ///< an earlier installation's data for the host to hand over
    bool demoRewardedVideo = false;
    bool listNotifications = false;
    bool printLeaderboard = false;
    bool printPaths = false;
    bool softwareRenderer = false;
    bool fullscreen = false;  ///< start on the whole screen, the game letterboxed into it
    bool help = false;
    bool version = false;
    bool reminderAgent = false;  ///< run as the reminder agent instead of the game
    int quitAfterFrames = 0;  ///< when above 0: quit after that many frames (smoke runs, start-up timing)
    ScreenId firstScreen = ScreenId::Splash;
    std::string error;  ///< set when the command line cannot be used

    /// Parses the arguments after the program name.
    static LaunchOptions parse(const std::vector<std::string>& args);
    /// The text of --help.
    static std::string usage();
    /// The text of --version.
    static std::string versionText();
};
