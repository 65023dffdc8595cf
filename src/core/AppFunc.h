#pragma once
// The scene tag, the reset of the six stored exercise results, and the background theme image tables.

#include <string>

/// Static helpers around the scene tag: 0 all-games run, 1-6 one exercise, 7 the result screen from the menu.
class AppFunc {
  public:
    /// True when the stored scene tag equals `tag` (a fresh install reads 0).
    static bool checkGameSceneTag(int tag);
    /// Stores 0.0 under each of the six result keys, game 1 first.
    static void resetAllGameScore();
    /// Clears the six results unless the all-games run is on (tag 0).
    static void checkResetAllGameScore();

    /// The tile image of background k + 1 (k = 0..11): "theme_btn_background01.png" ...
    static std::string getThemeButton(int k);
    /// The full-screen picture of background k + 1 (k = 0..11): "background_01.png" ...
    static std::string getThemeImage(int k);
    /// The time-of-day picture for the current local hour: dawn, day, dusk or night.
    static std::string getThemeTime();
    /// The time-of-day picture for a local hour 0..23.
    static std::string getThemeTimeForHour(int hour);

    AppFunc() = delete;
};
