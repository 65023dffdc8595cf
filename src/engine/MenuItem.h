#pragma once
// A tappable item made of a normal node and a selected node shown while it is pressed.

#include <functional>

#include "engine/Node.h"

namespace engine {

/// A menu item: `normal` shows at rest, `selected` while pressed, `disabled` (optional) while disabled.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    /// An item showing the given nodes (retained as children), calling `callback` on release inside.
    static MenuItem* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    static MenuItem* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Shows the selected node.
    virtual void selected();
    /// Shows the normal node again.
    virtual void unselected();
    /// Runs the callback.
    virtual void activate();
    bool isSelected() const { return selected_; }
    /// The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

  private:
    MenuItem() { setAnchorPoint({0.5f, 0.5f}); }
    void showState();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
