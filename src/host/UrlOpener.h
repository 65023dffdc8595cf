#pragma once
// Opening a web page in the desktop's browser through xdg-open, which knows the user's choice.

#include <functional>
#include <string>

namespace host {

/// Starts `xdg-open URL` (found on PATH) without waiting for the browser.
class UrlOpener {
  public:
    /// Gets an empty text when the page was handed to a browser, else why not. Runs on another thread.
    using Outcome = std::function<void(const std::string& failure)>;
    /// Opens `url`, which must be an http(s) address; `outcome` learns how it went.
    static void open(const std::string& url, Outcome outcome);
};

}  // namespace host
