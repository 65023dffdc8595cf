#pragma once
// The settings of a particle emitter as particle editors save them: an XML property list of numbers and
// names. Such files come from outside the program, so reading one never fails: whatever is missing, of the
// wrong type, not finite or out of range falls back to a default or is clamped.

#include <string>
#include <string_view>

#include "engine/Types.h"

namespace engine {

/// How particles move: flung with a speed under accelerations, or circling the emitter on a shrinking radius.
enum class EmitterMode : uint8_t {
    Gravity = 0,  ///< speed, angle, gravity, radial and tangential acceleration
    Radius = 1,   ///< start and end radius, turn rate
};

/// Where live particles stay when the emitter moves.
enum class PositionType : uint8_t {
    Free = 0,      ///< particles stay where they were emitted, in world space
    Relative = 1,  ///< particles move along with the emitter
};

/// Every emitter setting with its value or default; every field is finite and within its range after
/// parsePlist() or sanitize(). Angles in degrees (0 = right, 90 = up), lengths in window units, times in
/// seconds.
struct ParticleDescription {
    /// Upper bound of totalParticles, so that no file can make the game allocate without limit.
    static constexpr int kMaxTotalParticles = 10000;
    /// Duration that emits until stopped.
    static constexpr float kDurationForever = -1.f;
    /// End size that keeps each particle at its start size.
    static constexpr float kEndSizeEqualsStartSize = -1.f;
    /// Longest duration or life accepted (one hour).
    static constexpr float kMaxSeconds = 3600.f;

    int totalParticles = 50;                         ///< most particles alive at once ("maxParticles")
    float duration = kDurationForever;               ///< seconds of emission, or kDurationForever
    EmitterMode mode = EmitterMode::Gravity;         ///< "emitterType": 0 gravity, 1 radius
    PositionType positionType = PositionType::Free;  ///< "positionType": 0 free, 1 relative, 2 grouped
    float life = 1.f, lifeVar = 0.f;                 ///< particle lifespan and its variance
    float angle = 90.f, angleVar = 0.f;              ///< direction of emission
    float speed = 100.f, speedVar = 0.f;             ///< gravity mode: start speed
    Vec2 gravity;                                    ///< gravity mode: constant acceleration
    /// Gravity mode: acceleration away from the emitter's centre, and its variance.
    float radialAccel = 0.f, radialAccelVar = 0.f;
    /// Gravity mode: acceleration at right angles to the radial one, and its variance.
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    Vec2 posVar;  ///< half extent of the box around the emitter in which particles appear
    float startSize = 16.f, startSizeVar = 0.f;                 ///< edge length of a particle at birth
    float endSize = kEndSizeEqualsStartSize, endSizeVar = 0.f;  ///< edge length at death
    float startSpin = 0.f, startSpinVar = 0.f;                  ///< rotation at birth (clockwise)
    float endSpin = 0.f, endSpinVar = 0.f;                      ///< rotation at death
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};  ///< colour at birth and its variance
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};      ///< colour at death and its variance
    BlendMode blend = BlendMode::Normal;              ///< additive when the destination factor is GL_ONE
    float startRadius = 100.f, startRadiusVar = 0.f;  ///< radius mode: distance at birth ("maxRadius")
    float endRadius = 0.f, endRadiusVar = 0.f;        ///< radius mode: distance at death ("minRadius")
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;  ///< radius mode: degrees turned per second
    std::string textureFileName;  ///< image next to the description file; empty when missing or unsafe

    /// Reads a property-list text; anything unusable keeps its default. Never throws.
    static ParticleDescription parsePlist(std::string_view text);
    /// Replaces non-finite numbers by their defaults and clamps every value into its range.
    void sanitize();
    /// True when every setting is equal.
    bool operator==(const ParticleDescription&) const = default;
};

}  // namespace engine
