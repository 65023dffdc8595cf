/*
 * Stacks up to three images as children of one item and shows the one that fits its state. The
 * setters change only the enabled and selected flags, then call showState(), which derives
 * visibility from both.
 */
#include "engine/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItem();
    item->autorelease();
    item->callback_ = std::move(callback);
    item->setContentSize(normal->getContentSize());
    for (Node* image : {normal, selected, disabled}) {
        if (!image) continue;
        // Anchored at the bottom left, every image starts at the item's own corner; the item's
        // size comes from the normal image alone.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        item->addChild(image);
    }
    item->normal_ = normal;
    item->selectedImage_ = selected;
    item->disabled_ = disabled;
    item->showState();
    return item;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) selected_ = false;
    showState();
}

void MenuItem::selected() {
    selected_ = true;
    showState();
}

void MenuItem::unselected() {
    selected_ = false;
    showState();
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        RefPtr<MenuItem> keep(this);  // the callback may remove the item
        // Runs a copy, so the callback may call setCallback() without destroying the function
        // being run.
        auto callback = callback_;
        callback(this);
    }
}

void MenuItem::showState() {
    // Without a disabled or selected image, the normal one stays visible in that state.
    bool showDisabled = !enabled_ && disabled_;
    bool showSelected = enabled_ && selected_ && selectedImage_;
    if (normal_) normal_->setVisible(!showDisabled && !showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

}  // namespace engine
