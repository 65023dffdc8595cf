#pragma once
// A container of menu items that turns touches into presses.

#include <vector>

#include "engine/EventListener.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"

namespace engine {

/// Holds items positioned in its own space (origin at its position). A touch that starts on an enabled,
/// visible item selects it; moving off it unselects it; releasing on it runs its callback. The touch is
/// swallowed when it starts on an item.
class Menu : public Node {
  public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Lines the items up from top to bottom around the menu's origin with `padding` between them.
    void alignItemsVerticallyWithPadding(float padding);
    /// Lines the items up from left to right around the menu's origin with `padding` between them.
    void alignItemsHorizontallyWithPadding(float padding);
    void onEnter() override;
    void onExit() override;

  private:
    Menu() = default;
    EventListenerTouchOneByOne* makeListener();
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool isShownOnScreen() const;

    RefPtr<EventListenerTouchOneByOne> listener_;
    MenuItem* selected_ = nullptr;
    bool enabled_ = true;
};

}  // namespace engine
