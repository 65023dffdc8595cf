#pragma once
// The hub's gap-crossing game: hold a touch to grow a stick at the edge of the block, release to let it fall
// over the gap, and the ball rolls across on it. A stick of the right length reaches the next block; a
// stick too short or too long drops the ball. The ball is a dynamic body under gravity; blocks and sticks
// are static bodies.

#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class VantuResult;

/// The gap-crossing game's scene layer (stage tag 104). Main thread only.
class VantuGapstep : public engine::Layer {
  public:
    /// Game states.
    enum class Status { Waiting, Growing, Falling, Rolling, Ending, Over };
    /// What the last stick did.
    static constexpr int kOutcomeNone = 0, kOutcomeSpanned = 1, kOutcomeFall = 3, kOutcomeStuck = 4,
                         kOutcomeHop = 5, kOutcomeAllCrossed = 6;
    /// Crossings that finish the play.
    static constexpr int kCrossingsToFinish = 20;

    /// The outcome of a fallen stick and how far (design units) the hero rolls on it.
    struct Landing {
        int outcome = kOutcomeNone;
        float rollDistance = 0;
    };

    /// A new physics scene (gravity (0, -256), speed 2) holding one new layer (autoreleased).
    static engine::Scene* createScene();
    /// The running game's layer, or nullptr when none is alive.
    static VantuGapstep* sharedScene();
    /// Judges a stick reaching `reach` beyond the block's edge over a gap `gap` before a block `width` wide,
    /// for a hero `hero` across and a stick `stick` wide (any one length unit).
    static Landing judgeLanding(float reach, float gap, float width, float hero, float stick);
    /// Stars of a play with `crossings` crossings: 1 to 5.
    static int starsForCrossings(int crossings);
    /// Tag of block i.
    static int getGroundObjTag(int index) { return 10000 + index; }
    /// Tag of the stick of block i.
    static int getStickObjTag(int index) { return 30000 + index; }

    VantuGapstep() = default;
    ~VantuGapstep() override;
    /// Builds the background, the result layer, the first two blocks and the hero, and starts the update.
    bool init() override;
    /// Opens the play for the first touch.
    void onEnterTransitionDidFinish() override;
    /// Advances the growing stick and the hero's horizontal motion; notices the end of a failed play.
    void update(float dt) override;

    /// Starts a stick in the waiting state; every touch is taken.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// Does nothing.
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    /// Lets a growing stick fall over.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    /// The result layer (child tag 99), or nullptr.
    VantuResult* resultLayer() const;
    /// Sets the game state.
    void setGameStatus(Status status) { status_ = status; }
    /// True when the game is in `status`.
    bool isGameStatus(Status status) const { return status_ == status; }
    /// Stars the play has earned so far.
    int getGameStar() const { return starsForCrossings(crossings_); }

    /// The game state.
    Status gameStatus() const { return status_; }
    /// Blocks reached so far.
    int crossings() const { return crossings_; }
    /// Outcome of the last stick.
    int outcome() const { return outcome_; }
    /// Length of the current stick in window units.
    float stickLength() const { return stickLength_; }
    /// Longest stick in window units.
    float stickLimit() const { return stickLimit_; }
    /// Growth of the current stick in window units per second.
    float growthSpeed() const { return growthSpeed_; }
    /// Gap before the newest block, window units.
    float gapWidth() const { return gapWidth_; }
    /// Width of the newest block, window units.
    float nextGroundWidth() const { return groundWidth_; }
    /// The hero sprite, or nullptr once it is gone.
    engine::Sprite* hero() const { return hero_; }

  private:
    // A horizontal motion of the hero that the update drives, so that gravity keeps its hold on y.
    struct Glide {
        bool active = false;
        float fromX = 0, toX = 0;
        float fromAngle = 0, toAngle = 0;
        float duration = 0, elapsed = 0;
        void (VantuGapstep::*done)() = nullptr;
    };

    void registerTouches();
    void addResultLayer();
    void createGround(int index);
    void createStick(int index, float rightEdge);
    void createHero();
    float widthOf(const engine::Sprite* block) const;
    float rightEdgeOf(const engine::Sprite* block) const;
    float leftEdgeOf(const engine::Sprite* block) const;
    engine::Sprite* currentStick() const;

    void growStick(float dt);
    void releaseStick();
    void doneStickRotate();
    void moveHeroAnime(float distance);
    void scheduleHop(float reach);
    void glideHero(float toX, float toAngle, float duration, void (VantuGapstep::*done)());
    void advanceGlide(float dt);
    void doneHeroMove();
    void fallAnime();
    void stuckAnime();
    void setNextGround();
    void allCrossedAnime();
    void setNextGroundAnime();
    void readyHeroJumpAnime();
    void doneHeroJump();
    void removeOldest();
    void endPlayAfter(float seconds);
    void doneHeroOver();

    Status status_ = Status::Waiting;
    int crossings_ = 0;
    int outcome_ = kOutcomeNone;
    std::vector<engine::Sprite*> blocks_;
    std::vector<engine::Sprite*> sticks_;
    engine::Sprite* hero_ = nullptr;
    engine::Color3B blockColor_;
    Glide glide_;
    engine::Size size_;
    float u_ = 1;  // window units per design unit
    float heroSize_ = 0, stickWidth_ = 0, stickLength_ = 0, stickLimit_ = 0, growthSpeed_ = 0;
    float gapWidth_ = 0, groundWidth_ = 0;
    float reach_ = 0;  // design units the fallen stick reaches beyond its block
};
