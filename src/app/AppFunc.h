#pragma once
// The scene tag and the reset of the six stored exercise results.

/// Static helpers around the scene tag: 0 all-games run, 1-6 one exercise, 7 the result screen from the menu.
class AppFunc {
public:
    /// True when the stored scene tag equals `tag` (a fresh install reads 0).
    static bool checkGameSceneTag(int tag);
    /// Stores 0.0 under each of the six result keys, game 1 first.
    static void resetAllGameScore();
    /// Clears the six results unless the all-games run is on (tag 0).
    static void checkResetAllGameScore();

    AppFunc() = delete;
};
