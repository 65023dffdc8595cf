/*
 * Passes typed reads and writes by key to the one shared settings store and defines the values of
 * a fresh install. Nothing is cached here, so a read gives whatever the store holds at that
 * moment. isFirstLaunchDone() is to be asked before initFirstLaunch(), which overwrites without
 * looking at what is stored.
 */
#include "core/SaveData.h"

#include "core/SaveKeys.h"
#include "engine/SettingsStore.h"

namespace {
engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}
}  // namespace

// A failed write is not reported to the game: the store keeps the value in memory either way.
void SaveData::saveInt(const std::string& key, int value) {
    store().setInteger(key, value);
}
void SaveData::saveFloat(const std::string& key, float value) {
    store().setFloat(key, value);
}
void SaveData::saveDouble(const std::string& key, double value) {
    store().setDouble(key, value);
}
void SaveData::saveString(const std::string& key, const std::string& value) {
    store().setString(key, value);
}
void SaveData::saveBool(const std::string& key, bool value) {
    store().setBool(key, value);
}
void SaveData::saveIntsLater(const std::vector<std::pair<std::string, int>>& entries) {
    store().setIntegersLater(entries);
}
// Test the result before calling it: invoking an empty std::function throws.
std::function<void()> SaveData::takePendingWrite() {
    return store().takePendingWrite();
}
int SaveData::loadInt(const std::string& key) {
    return store().getInteger(key);
}
float SaveData::loadFloat(const std::string& key) {
    return store().getFloat(key);
}
double SaveData::loadDouble(const std::string& key) {
    return store().getDouble(key);
}
std::string SaveData::loadString(const std::string& key) {
    return store().getString(key);
}
bool SaveData::loadBool(const std::string& key) {
    return store().getBool(key);
}

bool SaveData::isFirstLaunchDone() {
    return loadBool(savekey::kAppLaunched);
}

std::string SaveData::initialThemeData() {
    // One character per slot, so 13 slots give "2000000000000". The parentheses matter: braces
    // would build a string of just two characters.
    std::string data(savekey::kThemeSlots, '0');
    data.front() = '2';
    return data;
}

void SaveData::initFirstLaunch() {
    // Set before the launched flag, so a start that counts as done has already asked for the
    // import.
    saveBool(savekey::kImportPending, true);
    saveBool(savekey::kPlayBgm, true);
    saveBool(savekey::kPlaySe, true);
    saveBool(savekey::kPlayVib, true);
    saveBool(savekey::kAlarmFirst, true);
    saveInt(savekey::kOptionAlarm, 1);
    saveString(savekey::kThemeData, initialThemeData());
    saveInt(savekey::kThemeCurrent, 0);
    saveInt(savekey::kAllStars, 0);
    saveString(savekey::kRateVersion, "0");
    saveInt(savekey::kGameClearCount, 0);
    // Last: a start cut short before this point starts again from the beginning.
    saveBool(savekey::kAppLaunched, true);
}
