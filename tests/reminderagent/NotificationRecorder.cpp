// A freedesktop notification server for the reminder tests: owns org.freedesktop.Notifications on the
// session bus ($DBUS_SESSION_BUS_ADDRESS) and appends every Notify call as one JSON line to the file named
// on the command line: {"ms": arrival in epoch milliseconds, "app", "summary", "body", "icon",
// "desktop_entry"}. Says "ready" on stdout once it owns the name. With --markup it announces
// "body-markup" among its capabilities.

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// A single instance lives in main and reaches the method handlers as their userdata. They run one
// after another on the bus loop, so it needs no lock.
struct Recorder {
    std::string path;
    bool markup = false;
    // Raised before each reply, so the first notification gets id 1 and 0 is not handed out at the
    // start.
    std::uint32_t lastId = 0;
};

// Uses the system clock because the tests compare this value with epoch times taken in their own
// process.
std::int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The "desktop-entry" hint, or empty; leaves the message after the hints.
int readDesktopEntry(sd_bus_message* m, std::string& entry) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // Entering returns 1 for each further entry, 0 at the end of the array and a negative value on
    // error, which is why r is checked again after the loop.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
        const char* value = nullptr;
        // If the value is not a string the read fails, and control passes to the branch that skips
        // the variant.
        if (std::strcmp(key, "desktop-entry") == 0 && sd_bus_message_read(m, "v", "s", &value) >= 0) {
            entry = value;
        } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
            return r;
        }
        // An entry can be left only when its contents are used up, so each path above must have
        // read or skipped the value.
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// The reads must follow the signature susssasa{sv}i in order, so the unused actions are skipped
// and replaces and timeout are read only to move on. A negative result goes back to sd-bus, which
// answers the caller with an error, and nothing is recorded.
int notify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* recorder = static_cast<Recorder*>(userdata);
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    std::uint32_t replaces = 0;
    std::int32_t timeout = 0;
    std::string desktopEntry;
    int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    if (r >= 0) r = sd_bus_message_skip(m, "as");
    if (r >= 0) r = readDesktopEntry(m, desktopEntry);
    if (r >= 0) r = sd_bus_message_read(m, "i", &timeout);
    if (r < 0) return r;
    nlohmann::json line = {{"ms", nowMilliseconds()}, {"app", app},  {"summary", summary},
                           {"body", body},            {"icon", icon}, {"desktop_entry", desktopEntry}};
    // dump() escapes newlines in the texts, so each call stays on one line. The file is opened,
    // flushed and closed before the reply goes out, so a caller that has its answer can already
    // find the line.
    std::ofstream(recorder->path, std::ios::app) << line.dump() << "\n" << std::flush;
    return sd_bus_reply_method_return(m, "u", ++recorder->lastId);
}

int capabilities(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* recorder = static_cast<Recorder*>(userdata);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    // The number before the strings is the length of the array and must match how many follow.
    if (r >= 0) r = recorder->markup ? sd_bus_message_append(reply, "as", 2, "body", "body-markup")
                                     : sd_bus_message_append(reply, "as", 1, "body");
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    // Drops this function's reference on success and on failure; a null reply is accepted as well.
    sd_bus_message_unref(reply);
    return r;
}

int serverInformation(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "ssss", "kavo-test-recorder", "kavo", "1", "1.2");
}

// Only acknowledges the call; the lines already recorded stay as they are.
int closeNotification(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "");
}

// The signatures here must agree with what the handlers read and append, because sd-bus checks
// incoming calls against them before a handler runs.
const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", serverInformation, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", closeNotification, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
    Recorder recorder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--markup") == 0)
            recorder.markup = true;
        else
            recorder.path = argv[i];
    }
    if (recorder.path.empty()) {
        std::fprintf(stderr, "usage: %s [--markup] RECORD_FILE\n", argv[0]);
        return 2;
    }
    sd_bus* bus = nullptr;
    int r = sd_bus_open_user(&bus);
    // The object is registered before the name is requested, so a client that finds the name also
    // finds the methods. With flags 0 the request fails if another server owns the name.
    if (r >= 0)
        r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                     kVtable, &recorder);
    if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.Notifications", 0);
    if (r < 0) {
        std::fprintf(stderr, "notification recorder: %s\n", std::strerror(-r));
        return 1;
    }
    std::printf("ready\n");
    // stdout is fully buffered when it is a pipe, so without the flush the waiting test would not
    // see the line.
    std::fflush(stdout);
    for (;;) {
        r = sd_bus_process(bus, nullptr);
        if (r < 0) break;
        // Waits only when nothing was left to process; a positive result may mean that more
        // messages are queued.
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) break;
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
