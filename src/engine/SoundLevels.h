#pragma once
// How the sound player reads its effect arguments, the same in every build's back-end.

#include <algorithm>
#include <cmath>

namespace engine::sound {

constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

/// A playback rate in kMinPitch..kMaxPitch; 1 for a value that is no rate at all.
inline float clampedPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0f) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

/// A gain in 0..1; full volume for a value that is no number.
inline float clampedGain(float gain) {
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
}

/// The volume of each side, 0..1.
struct Balance {
    float left;
    float right;
};

/// Full volume on the side `pan` (-1 left .. 1 right) leans to, the other side fading out linearly.
inline Balance balanceFor(float pan) {
    float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    return {std::min(1.0f, 1.0f - p), std::min(1.0f, 1.0f + p)};
}

}  // namespace engine::sound
