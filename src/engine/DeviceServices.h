#pragma once
// Small services of the device that the host side offers the game: the clipboard and the request to close.

#include <string>

namespace engine::device {

/// Puts `text` on the system clipboard; false when the platform refuses. Main thread only.
bool setClipboardText(const std::string& text);
/// Asks the platform to close the application: the frame loop ends at its next turn. Main thread only.
void requestQuit();

}  // namespace engine::device
