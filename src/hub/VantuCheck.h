#pragma once
// The hub list screen: one row per hub title with its icon, title and categories; playable rows carry the
// check box that puts the title in the featured draw; icons and download-only rows open the download dialog.

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Node;
class Ref;
class ScrollView;
class Sprite;
}  // namespace engine

/// The hub list layer. Marks are re-read from the settings store each time it is built. Main thread only.
class VantuCheck : public engine::Layer {
  public:
    /// A scene holding a new list screen.
    static engine::Scene* createScene();
    VantuCheck() = default;
    /// Builds background, title bar, the scrolling list of six rows and the back key.
    bool init() override;
    /// The back key (and Backspace) closes the screen; other keys do nothing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// Draws the featured puzzle again, notes the close hint and returns to the help screen.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// Builds the playable row `index` for `tag`.
    void addVantuItem(int index, int tag);
    /// Builds the download-only row `index` for `tag`.
    void addAppLinkItem(int index, int tag);
    /// The check box image of a mark: on for 2, off otherwise.
    static std::string rowCheckImage(int mark);

    /// A touch on a playable row flips its title's check box.
    void buttonCheckEventListener(engine::Ref* sender, engine::Button::TouchEventType type);
    /// A touch on a playable row's icon opens the title's download dialog.
    void buttonGoGameEventListener(engine::Ref* sender, engine::Button::TouchEventType type);
    /// A touch on a download-only row opens the title's download dialog.
    void buttonLinkEventListener(engine::Ref* sender, engine::Button::TouchEventType type);

    /// The scrolling list (owned by the layer).
    engine::ScrollView* list() const { return list_; }
    /// The check box sprite of playable row `index`, nullptr outside the rows.
    engine::Sprite* checkImage(int index) const;

    /// Row height in design units.
    static constexpr float kRowHeight = 256;

  private:
    void addTitleBar();
    void addList();
    void addHeading(const char* key, float fontSize, float widthShare, float y, engine::TextHAlignment hAlign,
                    const std::string& name);
    engine::Node* addRow(int index, float lowerEdge, const std::string& name);
    void addRowButton(engine::Node* row, int index, engine::Button::TouchCallback callback);
    void addRowIcon(engine::Node* row, const std::string& image);
    void addRowTitle(engine::Node* row, const std::string& title);
    void addRowLine(engine::Node* row);
    void addCategoryChips(engine::Node* row, int tag);
    void openDownloadDialog(int tag);
    void registerBackKey();
    float rowY(float rowsFromTop) const;

    std::vector<int> stageTags_;
    std::vector<int> linkTags_;
    std::vector<engine::Sprite*> checkImages_;
    engine::Size size_;
    float s_ = 1;
    float u_ = 1;
    float r_ = 0;
    float titleY_ = 0;
    float contentHeight_ = 0;
    engine::ScrollView* list_ = nullptr;
};
