#pragma once
// The first screen: prepares the stored data while four gears turn into place and the title settles, then
// opens the main menu after 1.382 s or at a touch on the logo. The host's version name and earlier data land
// here.

#include <array>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Layer.h"
#include "ui/Golden.h"

namespace engine {
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class MainSplash : public engine::Layer {
  public:
    static engine::Scene* createScene();
    /// The image files the splash shows, for decoding ahead.
    static std::vector<std::string> imagesShown();
    MainSplash() = default;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// Replaces the scene with the main menu (once).
    void gotoMainMenu();
    /// The logo button: a touch that ends on it goes to the main menu at once.
    void buttonTouchEventListener(engine::Ref* sender, engine::Button::TouchEventType event);
    /// The intro's sound.
    void intoAnimeSound();

    /// Stores the app's version name as reported by the host.
    static void setRateAppVersion(const std::string& versionName);
    /// Imports the runs of an earlier installation handed over by the host.
    static void setVersionSaveDatas(const std::string& saveDatas);

    static constexpr float kIntroSeconds = golden::kLong;

  private:
    void buildTitle();
    void buildGears();
    /// A gear's shadow: the gear's image in the text colour at half opacity, as large as the gear.
    engine::Sprite* gearShadow(const std::string& image);
    void runTitleAnime();
    void runGearAnime();

    static constexpr int kZBackground = 0;
    static constexpr int kZLogo = 1;
    static constexpr int kZShadow = 2;
    static constexpr int kZFront = 3;

    bool playSe_ = false;
    bool leaving_ = false;
    float s_ = 1;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* titleShadow_ = nullptr;
    std::array<engine::Sprite*, 4> gears_{};
    std::array<engine::Sprite*, 4> gearShadows_{};
};
