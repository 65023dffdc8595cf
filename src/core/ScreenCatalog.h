#pragma once
// Every screen of the game by identifier and by the name used on the command line, and the one way to open
// one. Screens open each other through this catalogue by id; the program's start-up registers how each is
// built, so that no screen includes another.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

/// The game's screens.
enum class ScreenId {
    Splash,
    MainMenu,
    Game01,
    Game02,
    Game03,
    Game04,
    Game05,
    Game06,
    Result,
    Help,
    Theme,
    GetTheme,
    VantuCheck,
    VantuNinegrid,
    VantuGapstep,
    VantuLatchbox,
    VantuSumtile
};

/// Builds screens through each screen class's createScene() and opens them with the 0.25 s fade.
/// Main thread only.
class ScreenCatalog {
  public:
    /// Builds a new scene of one screen.
    using Factory = engine::Scene* (*)();
    /// The image files a screen's build loads whatever the stored state.
    using ImageList = std::vector<std::string> (*)();

    /// Makes `factory` the way `id` is built (start-up registers every screen of the build), and `images`
    /// what to decode ahead before it opens (screens with many pictures).
    static void registerScreen(ScreenId id, Factory factory, ImageList images = nullptr);
    /// Starts decoding the screen's listed images off the main thread, for a screen about to open.
    static void prefetch(ScreenId id);
    /// A new scene of the screen, or nullptr when this build has no such screen.
    static engine::Scene* create(ScreenId id);
    /// Replaces the running scene with a new one of the screen (the first scene runs without a fade); its
    /// listed images decode on worker threads while the build asks for them one by one.
    static void open(ScreenId id);
    /// True when this build has the screen.
    static bool isAvailable(ScreenId id);
    /// The screen of exercise 1..6.
    static ScreenId game(int number);
    /// The screen named on the command line ("splash", "menu", "game01".."game06", "result", ...; see
    /// availableNames()).
    static std::optional<ScreenId> fromName(std::string_view name);
    /// The names of the screens this build has.
    static std::vector<std::string> availableNames();

    ScreenCatalog() = delete;
};
