#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

/// Numbers the nodes of a tree in the order they are drawn.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order);
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    listener->paused_ = !node->isRunning();
    registrations_.push_back({listener});
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    for (auto& r : registrations_) {
        if (r.listener == listener && !r.removed) {
            r.removed = true;
            listener->registered_ = false;
        }
    }
    std::erase_if(claimed_, [&](const auto& l) { return l.get() == listener; });
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (auto& r : registrations_) {
        if (!r.removed && r.listener->node_ == node) {
            r.removed = true;
            r.listener->registered_ = false;
        }
    }
    std::erase_if(claimed_, [&](const auto& l) { return l->node_ == node && !l->registered_; });
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool paused) {
    for (auto& r : registrations_)
        if (r.listener->node_ == node) r.listener->paused_ = paused;
}

void EventDispatcher::setEnabled(bool enabled) {
    if (!enabled) cancelActiveTouch();
    enabled_ = enabled;
}

template <class L>
std::vector<RefPtr<L>> EventDispatcher::listenersFrontToBack() const {
    std::vector<std::pair<size_t, RefPtr<L>>> ranked;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return {};
    std::unordered_map<const Node*, size_t> order;
    numberInDrawOrder(scene, order);
    for (const auto& r : registrations_) {
        auto* listener = dynamic_cast<L*>(r.listener.get());
        if (!listener || r.removed || listener->paused_ || !listener->isEnabled()) continue;
        auto it = order.find(listener->node_);
        if (it != order.end()) ranked.emplace_back(it->second, listener);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RefPtr<L>> out;
    for (auto& [rank, listener] : ranked) out.push_back(listener);
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 location) {
    if (!enabled_) return;
    if (phase == TouchPhase::Began) {
        if (activeTouch_) return;  // one touch at a time
        activeTouch_.emplace(touchId, location);
    } else {
        if (!activeTouch_ || activeTouch_->getId() != touchId) return;
        activeTouch_->moveTo(location);
    }
    deliver(phase);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        activeTouch_.reset();
        claimed_.clear();
    }
}

void EventDispatcher::deliver(TouchPhase phase) {
    ++dispatching_;
    Touch& touch = *activeTouch_;
    Event event;
    if (phase == TouchPhase::Began) {
        claimed_.clear();
        for (auto& listener : listenersFrontToBack<EventListenerTouchOneByOne>()) {
            if (!listener->registered_ || !listener->onTouchBegan) continue;
            if (listener->onTouchBegan(&touch, &event)) {
                claimed_.push_back(listener);
                if (listener->isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
    } else {
        auto claimed = claimed_;
        for (auto& listener : claimed) {
            if (!listener->registered_) continue;
            const auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                                  : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                               : listener->onTouchCancelled;
            if (handler) handler(&touch, &event);
            if (event.isStopped()) break;
        }
    }
    --dispatching_;
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::cancelActiveTouch() {
    if (!activeTouch_) return;
    if (enabled_) deliver(TouchPhase::Cancelled);
    activeTouch_.reset();
    claimed_.clear();
}

void EventDispatcher::dispatchKey(bool pressed, KeyCode code) {
    if (!enabled_) return;
    ++dispatching_;
    Event event;
    for (auto& listener : listenersFrontToBack<EventListenerKeyboard>()) {
        if (!listener->registered_) continue;
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(code, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::purgeRemoved() {
    std::erase_if(registrations_, [](const Registration& r) { return r.removed; });
}

}  // namespace engine
