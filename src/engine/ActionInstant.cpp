/*
 * Makes a one-off change to the target, or calls a function, inside update, whatever progress it
 * is given. The factories return autoreleased objects, so a caller that keeps one must hold its
 * own reference.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc(std::move(fn));
    a->autorelease();
    return a;
}
void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an empty one is skipped.
    if (fn_) fn_();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf(cleanup);
    a->autorelease();
    return a;
}
void RemoveSelf::update(float) {
    // The target stays alive through the action manager's reference until this frame's update ends.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
