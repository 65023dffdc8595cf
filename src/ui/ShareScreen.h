#pragma once
// The picture a player shares: one file for every screen's capture, and the capture that hands it with a
// text to the host's share sheet.

#include <functional>
#include <string>

namespace share {

/// The file the share capture is written to, in the writable directory.
inline constexpr const char* kScreenshotFile = "screenshot.jpg";

/// Captures the screen after the next drawn frame into kScreenshotFile and reports whether it was written
/// and where.
void captureScreenshot(std::function<void(bool succeeded, const std::string& path)> done);
/// Captures the screen and, once written, hands it with `text` to the share sheet. Safe to call from a
/// screen that is gone by then: only the text is kept.
void shareScreenWith(std::string text);

}  // namespace share
