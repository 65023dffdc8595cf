/*
 * Routes a single tracked touch and key events to listeners, the last drawn first. dispatchTouch()
 * drops events that do not belong to the active touch; deliver() offers a Began to the listeners
 * in order and collects those that accept it in claimed_, which alone receive the later phases.
 * dispatching_ counts nested deliveries: while it is above zero, a removal only marks its
 * registration, and the outermost delivery erases the marked ones when it finishes.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

/// Where a node is drawn among all nodes, and the last place taken by its subtree (drawn contiguously).
struct DrawRank {
    size_t self = 0;
    size_t subtreeLast = 0;
};

/// Numbers the nodes of a tree in the order they are drawn; returns the last number used by the subtree.
size_t numberInDrawOrder(const Node* node, std::unordered_map<const Node*, DrawRank>& order) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with a negative z order are drawn before their parent, so they are numbered first.
    // The loop stops at the first other child and thus relies on children sorted by z order.
    // Childless children at -1, 0 and 2 give ranks 0, 2 and 3, the parent gets 1, and its
    // subtreeLast is 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], order);
    // Each numbered node adds one map entry, so the size is the next free number.
    size_t self = order.size();
    order.emplace(node, DrawRank{self, self});
    size_t last = self;
    for (; i < children.size(); ++i) last = numberInDrawOrder(children[i], order);
    order[node].subtreeLast = last;
    return last;
}

// A node counts as part of its own subtree; a null node is in none.
bool isInSubtree(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    add(listener, node, false);
}

void EventDispatcher::addEventListenerBeforeDescendants(EventListener* listener, Node* node) {
    add(listener, node, true);
}

void EventDispatcher::add(EventListener* listener, Node* node, bool beforeDescendants) {
    // A listener that is already registered is left as it is, so it has at most one live
    // registration here.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    // A listener added to a node that is not running stays silent until
    // pauseEventListenersForTarget() unpauses it.
    listener->paused_ = !node->isRunning();
    registrations_.push_back({listener, beforeDescendants});
}

// A listener removed and added again during one delivery has a marked entry beside its live one,
// so marked entries must not count.
bool EventDispatcher::isBeforeDescendants(const EventListener* listener) const {
    return std::any_of(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
        return !r.removed && r.listener.get() == listener && r.beforeDescendants;
    });
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    for (auto& r : registrations_) {
        if (r.listener == listener && !r.removed) {
            r.removed = true;
            listener->registered_ = false;
        }
    }
    // A removed listener also loses the touch it holds, without getting onTouchCancelled.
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
    // Must come before the flag changes, because cancelActiveTouch() tells the listeners only
    // while delivery is enabled.
    if (!enabled) cancelActiveTouch();
    enabled_ = enabled;
}

template <class L>
std::vector<RefPtr<L>> EventDispatcher::listenersFrontToBack() const {
    // Sort key: the draw rank, or for a listener asked before its descendants the rank just above its
    // subtree.
    struct Ranked {
        size_t rank;
        bool aboveSubtree;
        RefPtr<L> listener;
    };
    std::vector<Ranked> ranked;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return {};
    std::unordered_map<const Node*, DrawRank> order;
    numberInDrawOrder(scene, order);
    for (const auto& r : registrations_) {
        auto* listener = dynamic_cast<L*>(r.listener.get());
        if (!listener || r.removed || listener->paused_ || !listener->isEnabled()) continue;
        auto it = order.find(listener->node_);
        // Nodes outside the running scene have no rank, so their listeners hear nothing.
        if (it == order.end()) continue;
        bool above = r.beforeDescendants;
        // A container with self 3 and subtreeLast 7 that is asked before its descendants gets rank
        // 7 with the flag set: ahead of its descendant at 7, but behind an unrelated node at 8.
        ranked.push_back({above ? it->second.subtreeLast : it->second.self, above, listener});
    }
    // Higher ranks were drawn later and go first. The sort is stable, so listeners with equal
    // keys, such as two on one node, keep their registration order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.rank != b.rank ? a.rank > b.rank : a.aboveSubtree > b.aboveSubtree;
    });
    std::vector<RefPtr<L>> out;
    for (auto& r : ranked) out.push_back(r.listener);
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
    if (phase == TouchPhase::Began) {
        deliverBegan(touch);
    } else {
        Event event;
        // Iterates over a copy because a handler may change claimed_, through takeOverTouch() or
        // by removing a listener.
        auto claimed = claimed_;
        for (auto& listener : claimed) {
            // A listener may have lost the touch to another one earlier in this loop.
            if (!listener->registered_ || !isClaimed(listener.get())) continue;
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

void EventDispatcher::deliverBegan(Touch& touch) {
    Event event;
    claimed_.clear();
    // After a swallowing listener that goes before its descendants, only those descendants are asked.
    const Node* scope = nullptr;
    for (auto& listener : listenersFrontToBack<EventListenerTouchOneByOne>()) {
        // A subtree's ranks are contiguous, so the loop ends at the first listener outside the
        // scope instead of searching on.
        if (scope && !isInSubtree(listener->node_, scope)) break;
        // The list was fixed before the first handler ran; a listener removed by an earlier
        // handler is still in it and is skipped here.
        if (!listener->registered_ || !listener->onTouchBegan) continue;
        if (listener->onTouchBegan(&touch, &event)) {
            claimed_.push_back(listener);
            if (listener->isSwallowTouches()) {
                // Swallowing normally ends the offer. A listener asked before its descendants
                // narrows it to its own subtree instead, and a nested one of that kind can narrow
                // it again.
                if (!isBeforeDescendants(listener.get())) break;
                scope = listener->node_;
            }
        }
        if (event.isStopped()) break;
    }
}

bool EventDispatcher::isClaimed(const EventListenerTouchOneByOne* listener) const {
    return std::any_of(claimed_.begin(), claimed_.end(), [&](const auto& l) { return l.get() == listener; });
}

void EventDispatcher::takeOverTouch(EventListenerTouchOneByOne* listener) {
    if (!activeTouch_ || !isClaimed(listener)) return;
    std::vector<RefPtr<EventListenerTouchOneByOne>> others;
    for (auto& l : claimed_)
        if (l.get() != listener) others.push_back(l);
    // Claims are reduced before the others are told, so a deliver() loop that is already running
    // finds them unclaimed and skips them.
    claimed_.assign(1, RefPtr<EventListenerTouchOneByOne>(listener));
    ++dispatching_;
    Event event;
    // Stopping the event has no effect here: the remaining listeners must still learn that they
    // lost the touch.
    for (auto& other : others)
        if (other->registered_ && other->onTouchCancelled) other->onTouchCancelled(&*activeTouch_, &event);
    --dispatching_;
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::cancelActiveTouch() {
    if (!activeTouch_) return;
    // Calls deliver() directly, past dispatchTouch(), so the touch and its claims are cleared here
    // afterwards.
    if (enabled_) deliver(TouchPhase::Cancelled);
    activeTouch_.reset();
    claimed_.clear();
}

void EventDispatcher::dispatchKey(bool pressed, KeyCode code) {
    if (!enabled_) return;
    ++dispatching_;
    Event event;
    // The list is fixed when the key arrives, so a listener added by a handler first hears the
    // next key event.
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
