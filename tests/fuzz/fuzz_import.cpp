// The host's import text of an earlier installation, into a real score database.
#include <cstdint>
#include <string>

#include "FuzzDir.h"
#include "core/SqlMgr.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"

// Imports the input into a score database deleted before each run, then reads the rows back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, before the database path is first asked for.
    static const bool ready = [] {
        engine::FileUtils::instance().setWritablePath(fuzzDir());
        engine::SettingsStore::resetInstanceForTests(fuzzDir() + "settings.json");
        return true;
    }();
    (void)ready;
    // Rows kept from earlier inputs would make a crash depend on more than its own input.
    std::remove(SqlMgr::databasePath().c_str());
    SqlMgr::getInstance()->importVersionSaveDatas(std::string(reinterpret_cast<const char*>(data), size));
    SqlMgr::getInstance()->openSql();
    SqlMgr::getInstance()->selectAllData();
    SqlMgr::getInstance()->closeSql();
    return 0;
}
