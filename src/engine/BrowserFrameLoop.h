#pragma once
// The browser build's frame loop until the engine's browser platform takes it over: the browser calls one
// frame per display refresh, since a page's code may never block.

namespace engine {

/// Hands the frame loop to the browser and returns at once: each refresh serves SDL's events, then advances
/// and draws one frame with the time measured since the last one. Main thread only.
void runBrowserFrameLoop();

}  // namespace engine
