#pragma once
// The background gallery: thirteen tiles in a scrolling grid (the time-of-day background and twelve
// pictures), the one in use checked, the locked ones marked, and the dialog that leads to the roulette.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Label;
class MenuItem;
class Ref;
class ScrollView;
class Sprite;
}  // namespace engine

/// The theme gallery layer. The theme string and the star balance are read once when it is built. Main thread
/// only.
class MainTheme : public engine::Layer {
  public:
    /// Stars one roulette draw costs.
    static constexpr int kDrawCost = 100;
    /// Draw state: the balance pays a draw.
    static constexpr int kDrawReady = 0;
    /// Draw state: the balance is below one draw.
    static constexpr int kDrawShort = 2;
    /// Theme string characters.
    static constexpr char kLocked = '0', kOpened = '1', kInUse = '2';

    /// The pieces of the pink title bar shared by the gallery and the roulette.
    struct TitleBar {
        engine::MenuItem* close;   ///< the close button
        engine::Sprite* starIcon;  ///< the star at the right end
        engine::Label* starCount;  ///< the balance over the star
    };

    /// A scene holding a new gallery.
    static engine::Scene* createScene();
    /// The pictures every gallery shows: its frame, the thirteen tiles and the dialog's parts.
    static std::vector<std::string> imagesShown();
    MainTheme() = default;
    /// Reads theme string, current theme and balance, and builds background, title, grid and hidden dialog.
    bool init() override;
    /// After the fade: scrolls the grid to the theme in use.
    void onEnterTransitionDidFinish() override;
    /// The back key (and Backspace) closes the gallery, even while the dialog is shown.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// Opens the help screen (once it is in this build; until then nothing happens).
    void pushMenuCloseCallback(engine::Ref* sender);
    /// A tile's touch: on release, a locked tile opens the dialog, an opened one is put into use.
    void buttonThemeEventListener(engine::Ref* sender, engine::Button::TouchEventType type);
    /// Runs the dialog's opening (`show`) or closing motion.
    void showThemeDialog(bool show);
    /// The dialog's action: opens the roulette when the balance pays a draw, else points at the missing
    /// stars.
    void pushMenuGetThemeCallback(engine::Ref* sender);
    /// The dialog's close button.
    void pushMenuGetCloseCallback(engine::Ref* sender);

    /// The tile of theme `index` with its check mark and lock, centred at (x, y) in the grid.
    void addThemeRow(int index, const std::string& image, float x, float y);
    /// Shows the check mark of exactly the theme in use.
    void setThemeChecked();
    /// Shows the lock of exactly the locked themes.
    void setThemeLocked();
    /// Scrolls the grid so that the row of the theme in use comes into view.
    void toCurrentTheme();
    /// Fades a tile in again after it was chosen.
    void popupButtonAnime(engine::Node* button);
    /// Fades a lock in again after its tile was tapped.
    void popupThemeAnime(engine::Node* sprite);
    /// Builds the hidden roulette dialog.
    void addGetThemeView();

    /// The theme string in use now.
    const std::string& themeData() const { return themeData_; }
    /// The index of the theme in use.
    int currentTheme() const { return current_; }
    /// kDrawReady or kDrawShort, fixed when the gallery is built.
    int drawState() const { return drawState_; }
    /// True while the dialog is shown (its dimming layer is visible).
    bool isThemeDialogShown() const;

    /// A stored theme string completed with "0" to the thirteen slots.
    static std::string completeThemeData(std::string data);
    /// The theme string after `chosen` is put into use in place of `previous`: previous and any other theme
    /// in use become opened; an out-of-range `chosen` changes nothing.
    static std::string selectThemeData(std::string data, int previous, int chosen);
    /// The draw state of a balance.
    static int drawStateOf(int stars);
    /// The scroll position (0 top .. 100 bottom) that shows the row of theme `current`, for tiles of side
    /// `tile` with gaps `gap` in a grid of inner height `inner` seen through a window of height `visible`.
    static float scrollPercentFor(int current, float tile, float gap, float inner, float visible);
    /// The pink title bar with title key `titleKey`, close button calling `onClose`, and the balance `stars`,
    /// added to `layer` at z `z`.
    static TitleBar addTitleBar(engine::Node* layer, const char* titleKey, int stars, int z,
                                std::function<void(engine::Ref*)> onClose);

  private:
    void loadState();
    void buildGrid();
    void chooseTheme(int index);
    void replaceBackground();
    void registerBackKey();
    void showDialogPart(engine::Node* part, bool moves);
    void hideDialogPart(engine::Node* part);
    std::array<engine::Node*, 6> dialogParts() const;
    engine::Node* findInGrid(const std::string& name, int index) const;

    static constexpr int kZBackground = 0;
    static constexpr int kZTile = 3;
    static constexpr int kZTitle = 201;

    std::string themeData_;
    int current_ = 0;
    int stars_ = 0;
    int drawState_ = kDrawShort;
    float tile_ = 0, gap_ = 0, inner_ = 0, visible_ = 0;
    engine::Size size_;
    float s_ = 1;

    engine::Sprite* background_ = nullptr;
    engine::Label* starCount_ = nullptr;
    engine::ScrollView* grid_ = nullptr;
    engine::Sprite* dim_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Label* message_ = nullptr;
    engine::MenuItem* action_ = nullptr;
    engine::Label* actionLabel_ = nullptr;
    engine::MenuItem* dialogClose_ = nullptr;
};
