#pragma once
// The back key as every screen with a keyboard listener handles it: the device's back key (Escape on a
// desktop) and Backspace both mean "back".

#include <functional>

#include "engine/Touch.h"

namespace engine {
class Event;
class Node;
}  // namespace engine

namespace backkey {

/// True for the keys that mean "back".
bool isBack(engine::KeyCode code);
/// Calls `onReleased` for every key released while `owner` is in the running scene.
void listen(engine::Node* owner, std::function<void(engine::KeyCode, engine::Event*)> onReleased);

}  // namespace backkey
