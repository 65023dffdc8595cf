/*
 * Keeps one entry per target, found through byTarget_, and steps its actions in the order they
 * were added. An action without a target counts as finished: the removal methods only stop
 * actions, and purgeFinished later erases those with no target, along with entries left empty.
 * Splitting removal in two lets an action stop itself or others while update is walking the lists.
 * Purging happens at the end of update, or in removeAllActions when no update is running.
 */
#include "engine/ActionManager.h"

#include <algorithm>

namespace engine {

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        // Entries are allocated singly so that the pointers in byTarget_ and in a running update
        // stay valid when entries_ grows.
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        // The flag counts only for a new entry; a target that already has one keeps its present
        // paused state.
        entry->paused = paused;
        byTarget_[target] = entry;
    }
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopAll(Entry& entry) {
    for (auto& action : entry.actions)
        if (action->getTarget()) action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    if (Entry* entry = find(action->getTarget())) {
        for (auto& a : entry->actions)
            if (a == action) a->stop();
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Entry* entry = find(target)) {
        for (auto& a : entry->actions) {
            // Actions already stopped but not yet purged are passed over, so the first live match
            // is the one stopped.
            if (a->getTag() == tag && a->getTarget()) {
                a->stop();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    if (Entry* entry = find(target)) {
        for (auto& a : entry->actions)
            if (a->getTag() == tag && a->getTarget()) a->stop();
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (Entry* entry = find(target)) stopAll(*entry);
}

void ActionManager::removeAllActions() {
    for (auto& entry : entries_) stopAll(*entry);
    // A running update indexes entries_ up to a fixed count, so erasing here would shift or
    // shorten the list under it; that pass purges when it ends.
    if (!updating_) purgeFinished();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Entry* entry = find(target)) {
        for (const auto& a : entry->actions)
            if (a->getTag() == tag && a->getTarget()) return a.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    return std::count_if(entry->actions.begin(), entry->actions.end(),
                         [](const auto& a) { return a->getTarget(); });
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const auto& entry) { return !entry->paused && !entry->actions.empty(); });
}

void ActionManager::update(float dt) {
    // Actions may start, stop or remove nodes while being stepped: walk counts fixed at the start and keep
    // every entry alive until the end of the pass.
    updating_ = true;
    size_t entryCount = entries_.size();
    for (size_t e = 0; e < entryCount; ++e) {
        Entry* entry = entries_[e].get();
        RefPtr<Node> keepTarget = entry->target;
        size_t actionCount = entry->actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            // Checked before each action, since an earlier one may have paused this target.
            if (entry->paused) break;
            // A counted copy, not a reference into the vector: a step that adds an action to this
            // target may reallocate it.
            RefPtr<Action> action = entry->actions[i];
            if (!action->getTarget()) continue;
            action->step(dt);
            // The step may itself have stopped the action, so the target is checked again to avoid
            // a second stop.
            if (action->getTarget() && action->isDone()) action->stop();
        }
    }
    updating_ = false;
    purgeFinished();
}

void ActionManager::purgeFinished() {
    for (auto& entry : entries_) {
        auto& actions = entry->actions;
        actions.erase(
            std::remove_if(actions.begin(), actions.end(), [](const auto& a) { return !a->getTarget(); }),
            actions.end());
    }
    // The stable partition keeps the surviving targets in their stepping order: A, empty B, C
    // becomes A, C, B, and only B is taken off the end.
    auto firstEmpty = std::stable_partition(entries_.begin(), entries_.end(),
                                            [](const auto& entry) { return !entry->actions.empty(); });
    // Unmap before destroying: dropping the last target reference may run the node's destructor, which asks
    // this manager about its own actions.
    std::vector<std::unique_ptr<Entry>> emptied(std::make_move_iterator(firstEmpty),
                                                std::make_move_iterator(entries_.end()));
    entries_.erase(firstEmpty, entries_.end());
    for (auto& entry : emptied) byTarget_.erase(entry->target.get());
    emptied.clear();
}

}  // namespace engine
