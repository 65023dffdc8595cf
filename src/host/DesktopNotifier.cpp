/*
 * Sends one notification at a time to the session's notification service over a blocking sd-bus
 * connection. show() opens the bus when bus_ is null, and connect() then asks the server once
 * whether it reads markup, which decides whether bodies are escaped. A failed Notify closes the
 * connection, so the next show() starts again from connect() and asks afresh.
 */
#include "host/DesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The server's default duration.
constexpr int kDefaultTimeout = -1;

// When `error` is unset only rc is left, a negative errno, hence the sign change for strerror.
std::string errorText(const sd_bus_error& error, int rc) {
    if (sd_bus_error_is_set(&error)) return std::string(error.name) + ": " + (error.message ? error.message : "");
    return std::strerror(-rc);
}

// A server that takes markup would read '<' and '&' in a text as markup.
std::string escapeMarkup(const std::string& text) {
    std::string out;
    // One pass over the input, so the '&' of an inserted entity is not escaped again: "a<b"
    // becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string appName, std::string desktopEntry)
    : appName_(std::move(appName)), desktopEntry_(std::move(desktopEntry)) {}

DesktopNotifier::~DesktopNotifier() {
    disconnect();
}

std::string DesktopNotifier::show(const std::string& body) {
    if (!bus_) {
        if (auto failure = connect(); !failure.empty()) return failure;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const std::string text = markup_ ? escapeMarkup(body) : body;
    // The arguments follow the signature: replaces-id 0 asks for a new notification, the array of
    // actions has 0 entries, and the 1 hint is a name, its variant type "s" and its value.
    const int rc = sd_bus_call_method(bus_, kService, kPath, kInterface, "Notify", &error, &reply, "susssasa{sv}i",
                                      appName_.c_str(), 0u, desktopEntry_.c_str(), appName_.c_str(), text.c_str(),
                                      0, 1, "desktop-entry", "s", desktopEntry_.c_str(), kDefaultTimeout);
    // Built before sd_bus_error_free, since errorText reads the strings that `error` holds.
    std::string failure = rc < 0 ? "Notify failed: " + errorText(error, rc) : "";
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    // A later show() connects anew: the bus or the server may come back.
    if (rc < 0) disconnect();
    return failure;
}

std::string DesktopNotifier::connect() {
    const int rc = sd_bus_open_user(&bus_);
    if (rc < 0) {
        bus_ = nullptr;
        return std::string("no session bus: ") + std::strerror(-rc);
    }
    markup_ = serverTakesMarkup();
    return {};
}

void DesktopNotifier::disconnect() {
    // The call returns null and accepts a null bus_, so a second disconnect() has no effect.
    bus_ = sd_bus_flush_close_unref(bus_);
}

// A failed call or an unreadable reply leaves the answer false, and show() then sends the body
// unescaped.
bool DesktopNotifier::serverTakesMarkup() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    char** capabilities = nullptr;
    bool markup = false;
    if (sd_bus_call_method(bus_, kService, kPath, kInterface, "GetCapabilities", &error, &reply, "") >= 0 &&
        sd_bus_message_read_strv(reply, &capabilities) >= 0) {
        for (char** c = capabilities; c && *c; ++c) markup = markup || std::strcmp(*c, "body-markup") == 0;
    }
    // sd_bus_message_read_strv hands over a newly allocated array, so each string and then the
    // array itself is freed here.
    if (capabilities) {
        for (char** c = capabilities; *c; ++c) std::free(*c);
        std::free(capabilities);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return markup;
}

}  // namespace host
