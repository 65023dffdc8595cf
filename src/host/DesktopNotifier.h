#pragma once
// Desktop notifications through the session's freedesktop notification service
// (org.freedesktop.Notifications on the session bus), over sd-bus: libsystemd0 is already on every Debian
// system, and sd-bus makes one blocking method call without the main loop and object system that GDBus
// would bring into an agent that otherwise only sleeps.

#include <string>

struct sd_bus;

namespace host {

/// A client of the notification service. Connects on the first show() and again after the bus went away.
/// One thread at a time.
class DesktopNotifier {
  public:
    /// Notifications titled `appName`, tied to the desktop entry `desktopEntry` (its name without ".desktop").
    DesktopNotifier(std::string appName, std::string desktopEntry);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    /// Shows `body` as a notification; empty on success, else why it could not be shown.
    std::string show(const std::string& body);

  private:
    std::string connect();
    void disconnect();
    bool serverTakesMarkup();

    std::string appName_;
    std::string desktopEntry_;
    sd_bus* bus_ = nullptr;
    bool markup_ = false;
};

}  // namespace host
