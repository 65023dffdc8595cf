#pragma once
// Steps every running action once per frame. Owned by the Director.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

/// Keeps each target's actions (retained, with the target) and steps them. Main thread only.
class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`; a paused target's actions wait until it resumes.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    /// Stops and drops every action of every target.
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// True when an unpaused target has an action to step.
    bool hasRunningActions() const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    /// Steps every action of every unpaused target by `dt`; actions started meanwhile wait for the next
    /// frame.
    void update(float dt);

  private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    static void stopAll(Entry& entry);
    void purgeFinished();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    bool updating_ = false;
};

}  // namespace engine
