/*
 * Turns a touch into a press on one of the menu's items and lines items up around the origin. The
 * listener made on first entry shares selected_ between its callbacks: began sets it, moved
 * changes it, ended and cancelled clear it. itemAt() decides each time which item lies under the
 * finger, so an item disabled or hidden during a touch no longer counts.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->autorelease();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // Goes from the last child to the first, so where items overlap the later one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    if (!listener_) listener_ = makeListener();
    // After a clean-up the listener was unregistered; registering again is a no-op otherwise.
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                         this);
}

EventListenerTouchOneByOne* Menu::makeListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning false leaves the touch unclaimed. A hidden ancestor is enough to refuse it.
        if (!enabled_ || !isShownOnScreen()) return false;
        selected_ = itemAt(touch->getLocation());
        if (!selected_) return false;
        selected_->selected();
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        // A drag can also move on to another item, which is then selected and runs if the finger
        // lifts there.
        MenuItem* under = itemAt(touch->getLocation());
        if (under == selected_) return;
        if (selected_) selected_->unselected();
        selected_ = under;
        if (selected_) selected_->selected();
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        MenuItem* item = selected_;
        // Cleared before activate(), so a callback that makes the menu exit finds no selection
        // left to undo.
        selected_ = nullptr;
        if (!item) return;
        item->unselected();
        if (itemAt(touch->getLocation()) == item) item->activate();
    };
    listener->onTouchCancelled = [this](Touch*, Event*) {
        if (selected_) selected_->unselected();
        selected_ = nullptr;
    };
    return listener;
}

void Menu::onExit() {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    Node::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding leaves gaps only between items. Heights 20 and 30 with padding
    // 10 total 60, so y starts at 30 and the centres land at 20 and -15. Positions are centres,
    // which suits the middle anchor of a MenuItem.
    float total = -padding;
    for (Node* child : getChildren()) total += child->getContentSize().height * child->getScaleY() + padding;
    float y = total / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float total = -padding;
    for (Node* child : getChildren()) total += child->getContentSize().width * child->getScaleX() + padding;
    // Works from the left edge: widths 40 and 60 with padding 20 total 120, so the centres are -40
    // and 30.
    float x = -total / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
