#pragma once
// The game's only door to the settings store: typed reads and writes, each write flushed at once.

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// Static typed access to the settings store. A key never written reads as 0, 0.0, false or "".
class SaveData {
  public:
    static void saveInt(const std::string& key, int value);
    static void saveFloat(const std::string& key, float value);
    static void saveDouble(const std::string& key, double value);
    static void saveString(const std::string& key, const std::string& value);
    static void saveBool(const std::string& key, bool value);
    /// Several ints that read back at once but reach the file only with takePendingWrite()'s write.
    static void saveIntsLater(const std::vector<std::pair<std::string, int>>& entries);
    /// The durable write of every value, those saved later included, to run off the main thread; empty when
    /// the file must not be written.
    static std::function<void()> takePendingWrite();
    static int loadInt(const std::string& key);
    static float loadFloat(const std::string& key);
    static double loadDouble(const std::string& key);
    static std::string loadString(const std::string& key);
    static bool loadBool(const std::string& key);

    /// True once the first-launch values have been written.
    static bool isFirstLaunchDone();
    /// Writes the first-launch values of every option, the theme string and the counters, marks the earlier
    /// installation's data as still to be imported, and sets the launched flag last.
    static void initFirstLaunch();
    /// The theme string of a fresh install: the time-of-day theme in use, the twelve others locked.
    static std::string initialThemeData();

    SaveData() = delete;
};
