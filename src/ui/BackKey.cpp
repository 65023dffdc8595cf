/*
 * Defines which keys mean "back" and attaches a key listener to a node. listen() passes on every
 * released key unfiltered, so the callback has to test it with isBack().
 */
#include "ui/BackKey.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"

namespace backkey {

bool isBack(engine::KeyCode code) {
    return code == engine::KeyCode::Back || code == engine::KeyCode::Backspace;
}

void listen(engine::Node* owner, std::function<void(engine::KeyCode, engine::Event*)> onReleased) {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = std::move(onReleased);
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, owner);
}

}  // namespace backkey
