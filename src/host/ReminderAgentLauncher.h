#pragma once
// Starts the reminder agent of a data directory when none serves it, detached from the game so that it
// outlives it.

#include <string>

namespace host {

/// Starting `PROGRAM --reminder-agent --data-dir DIR`.
class ReminderAgentLauncher {
  public:
    /// The running executable's path (the game starts the agent from its own binary); empty if unknown.
    static std::string currentExecutable();
    /// True when the process has a session bus to show notifications on ($DBUS_SESSION_BUS_ADDRESS or
    /// $XDG_RUNTIME_DIR/bus).
    static bool hasSessionBus();
    /// Starts the agent of `dataDir` from `program` unless one holds the directory's agent lock or there is no
    /// session bus (then the session's autostart entry starts it at the next login). The agent
    /// runs in a session of its own, is no child of the caller and has
    /// /dev/null for its standard streams. True when an agent serves or was started.
    static bool ensureRunning(const std::string& program, const std::string& dataDir);

  private:
    static bool startDetached(const std::string& program, const std::string& dataDir);
};

}  // namespace host
