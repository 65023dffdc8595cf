// The settings file: loading, every read conversion, and writing it back.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzDir.h"
#include "engine/SettingsStore.h"

// Loads the input as settings, reads each key as five types whatever was stored, and checks that a
// written integer survives a reload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzDir() + "settings.json";
    // Clears what earlier inputs left, so that a run depends on its own bytes.
    for (const auto& entry : std::filesystem::directory_iterator(fuzzDir())) std::filesystem::remove(entry);
    writeWhole(path, data, size);
    engine::SettingsStore store(path);
    for (const char* key : {"k", "UDKEY_APP_LAUNCHED", "UDKEY_ALL_STARS", "s"}) {
        store.getBool(key);
        store.getInteger(key);
        store.getFloat(key);
        store.getDouble(key);
        store.getString(key);
    }
    store.setInteger("written", 1);
    engine::SettingsStore reread(path);
    // A lost value traps only if storing it again reports success; a failed write is tolerated.
    if (reread.getInteger("written") != 1 && store.setInteger("written", 1)) __builtin_trap();
    return 0;
}
