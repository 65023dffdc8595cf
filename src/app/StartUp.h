#pragma once
// What the program prepares before and around its first screen: the stored data, the reminder plan and the
// routes of the host's answers.

#include <string>

/// Static start-up steps. Main thread only.
class StartUp {
  public:
    /// Creates the score table and writes the first-launch values (first start only), asks the host for
    /// earlier data until it has been imported, creates the hub table once, draws the featured hub puzzle and
    /// re-plans the reminders once the first frame is on screen.
    static void prepareStoredData();
    /// Starts loading the libraries the game loads at run time: the sound library at once on a thread of its
    /// own, libcurl on the HTTP client's worker half a second later. Neither the first frame nor the first
    /// sound or promotion request then waits for them.
    static void loadLibrariesAhead();
    /// Withdraws and schedules the reminder series anew for the stored interval, unless reminders are off.
    static void replanReminders();
    /// Hands the host's version name and earlier installation's data to the splash screen's handlers, and
    /// shows the host's notices over the running screen, for the rest of the process.
    static void listenToHostAnswers();
    /// Shows the notice of a string-table key over the running screen (named "hostNotice").
    static void showHostNotice(const std::string& key);

    StartUp() = delete;
};
