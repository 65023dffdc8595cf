#pragma once
// A simulated rewarded video for trying the reward flow on the desktop, timed by frame time.

namespace host {

/// Off: never ready. On: ready after load(), "plays" for kPlaySeconds of advance() after play(), then is
/// used up until the next load(). Main thread only.
class DemoRewardedVideo {
  public:
    /// How long a simulated video plays.
    static constexpr double kPlaySeconds = 3.0;
    /// Turns the simulation on or off; off also drops a loaded or playing video.
    void setEnabled(bool enabled);
    /// Loads a video when enabled; true when one is now ready.
    bool load();
    /// True when a loaded video waits to be played.
    bool isReady() const { return state_ == State::Ready; }
    /// Starts the ready video; false (and nothing happens) when none is ready.
    bool play();
    /// Advances a playing video by `dt` seconds; true exactly once, on the step where it finishes.
    bool advance(double dt);

  private:
    enum class State { Idle, Ready, Playing };
    bool enabled_ = false;
    State state_ = State::Idle;
    double played_ = 0.0;
};

}  // namespace host
