#include "host/DemoRewardedVideo.h"

namespace host {
namespace {

// Frame times summed to kPlaySeconds (180 steps of 1/60 s) may fall short of it by rounding.
constexpr double kRoundingSlack = 1e-6;

}  // namespace

void DemoRewardedVideo::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) state_ = State::Idle;
}

bool DemoRewardedVideo::load() {
    if (enabled_ && state_ == State::Idle) state_ = State::Ready;
    return isReady();
}

bool DemoRewardedVideo::play() {
    if (state_ != State::Ready) return false;
    state_ = State::Playing;
    played_ = 0.0;
    return true;
}

bool DemoRewardedVideo::advance(double dt) {
    if (state_ != State::Playing || dt <= 0.0) return false;
    played_ += dt;
    if (played_ + kRoundingSlack < kPlaySeconds) return false;
    state_ = State::Idle;
    return true;
}

}  // namespace host
