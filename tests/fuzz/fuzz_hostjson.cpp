// The desktop host's JSON files (reminder schedule, leaderboard) and the engine's JSON reader.
#include <cstdint>
#include <string>

#include "FuzzDir.h"
#include "engine/Json.h"
#include "host/JsonArrayFile.h"
#include "host/LocalLeaderboard.h"
#include "host/NotificationSchedule.h"

// Gives the same bytes to the in-memory parser and then, through one file, to three readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string path = fuzzDir() + "host.json";
    writeWhole(path, data, size);
    host::JsonArrayFile(path).read();
    // Written anew before the next reader, which then starts from the fuzzed bytes even if the
    // last one changed the file.
    writeWhole(path, data, size);
    host::LocalLeaderboard(path).text();
    writeWhole(path, data, size);
    host::NotificationSchedule(path).list();
    return 0;
}
