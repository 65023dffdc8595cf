/*
 * Bends the progress an interval action receives, so that the wrapped action makes the same change
 * at an uneven speed. The wrapper passes start and stop on to the inner action and maps each t
 * through its subclass's curve before handing it over. The inner action gets its progress from
 * these updates alone.
 */
#include "engine/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace ease {
namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
}

float in(float t, float rate) {
    return std::pow(t, rate);
}

float out(float t, float rate) {
    return std::pow(t, 1 / rate);
}

float inOut(float t, float rate) {
    // Doubling t splits the curve at its midpoint: with rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125
    // and t = 0.75 gives 1 - 0.125 = 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

float elasticIn(float t, float period) {
    // At t = 0 the formula can leave a remnant of up to 2^-10, so both ends are returned exactly.
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    // The halves meet at 0.5: at the rescaled t = 0 the sine is -1 in both formulas.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * kTwoPi / period);
    return std::pow(2.f, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1;
}

}  // namespace ease

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

// Null is turned away before construction, because the ActionEase constructor reads the action's
// duration.
#define KAVO_EASE_FACTORY(Class)                                \
    Class* Class::create(ActionInterval* action, float param) { \
        if (!action) return nullptr;                            \
        auto* a = new Class(action, param);                     \
        a->autorelease();                                       \
        return a;                                               \
    }
KAVO_EASE_FACTORY(EaseIn)
KAVO_EASE_FACTORY(EaseOut)
KAVO_EASE_FACTORY(EaseInOut)
KAVO_EASE_FACTORY(EaseElasticIn)
KAVO_EASE_FACTORY(EaseElasticOut)
KAVO_EASE_FACTORY(EaseElasticInOut)
#undef KAVO_EASE_FACTORY

}  // namespace engine
