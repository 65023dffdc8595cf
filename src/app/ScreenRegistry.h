#pragma once
// How each screen of this build is built: the one place that knows every screen class.

/// Registers every screen's createScene() with the screen catalogue; safe to call more than once.
void registerGameScreens();
