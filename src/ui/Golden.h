#pragma once
// The golden-ratio steps the game's timings and proportions are built from, in seconds or as factors.

namespace golden {

inline constexpr float kMinor = 0.382f;  ///< 1 - 1/phi: short steps, small parts of a length
inline constexpr float kMajor = 0.618f;  ///< 1/phi: the usual step, the larger part of a length
inline constexpr float kLong = 1.382f;   ///< 1 + kMinor: long waits, overshooting scales
inline constexpr float kPhi = 1.618f;    ///< phi: the largest step and scale

}  // namespace golden
