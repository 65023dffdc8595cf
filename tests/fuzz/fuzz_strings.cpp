// String tables: the table parser, then every text as a format of each conversion set the game passes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzDir.h"
#include "core/LocalizedString.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        std::filesystem::create_directories(fuzzDir() + "en.lproj");
        engine::FileUtils::instance().setResourceRoot(fuzzDir());
        engine::DeviceLanguage::setOverride("en");
        return true;
    }();
    (void)ready;
    writeWhole(fuzzDir() + "en.lproj/Localizable.strings", data, size);
    resetLocalizedStringTable();
    // The table's first text, looked up by the key the fuzzer is most likely to have written.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string key = text.substr(0, text.find('='));
    const char* format = LocalizedString(trim(key, kLocalizedTrimCharacters).c_str(), "");
    char out[256];
    if (localized::formatConversionsMatch(format, "i")) std::snprintf(out, sizeof out, format, 42);
    if (localized::formatConversionsMatch(format, "f")) std::snprintf(out, sizeof out, format, 4.2);
    if (localized::formatConversionsMatch(format, "s")) std::snprintf(out, sizeof out, format, "x");
    if (localized::formatConversionsMatch(format, "l")) std::snprintf(out, sizeof out, format, 42L);
    if (localized::formatConversionsMatch(text, "i")) std::snprintf(out, sizeof out, text.c_str(), 42);
    if (localized::formatConversionsMatch(text, "fs")) std::snprintf(out, sizeof out, text.c_str(), 4.2, "x");
    return 0;
}
