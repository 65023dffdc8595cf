#pragma once
// Wrappers that reshape the time curve of an interval action.

#include "engine/Action.h"

namespace engine {

/// The easing curves: each maps progress 0..1 to eased progress (elastic curves overshoot).
namespace ease {
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
}  // namespace ease

/// Runs an inner interval action with a reshaped time curve.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    explicit ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), inner_(inner) {}
    /// The eased progress for progress t.
    virtual float ease(float t) const = 0;

  private:
    RefPtr<ActionInterval> inner_;
};

/// Starts slowly: t^rate.
class EaseIn : public ActionEase {
  public:
    static EaseIn* create(ActionInterval* action, float rate);

  protected:
    float ease(float t) const override { return ease::in(t, rate_); }

  private:
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}
    float rate_;
};

/// Ends slowly: t^(1/rate).
class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* action, float rate);

  protected:
    float ease(float t) const override { return ease::out(t, rate_); }

  private:
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}
    float rate_;
};

/// Starts and ends slowly.
class EaseInOut : public ActionEase {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);

  protected:
    float ease(float t) const override { return ease::inOut(t, rate_); }

  private:
    EaseInOut(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}
    float rate_;
};

/// Winds up with growing oscillations.
class EaseElasticIn : public ActionEase {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);

  protected:
    float ease(float t) const override { return ease::elasticIn(t, period_); }

  private:
    EaseElasticIn(ActionInterval* action, float period) : ActionEase(action), period_(period) {}
    float period_;
};

/// Overshoots and settles with shrinking oscillations.
class EaseElasticOut : public ActionEase {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);

  protected:
    float ease(float t) const override { return ease::elasticOut(t, period_); }

  private:
    EaseElasticOut(ActionInterval* action, float period) : ActionEase(action), period_(period) {}
    float period_;
};

/// Elastic at both ends.
class EaseElasticInOut : public ActionEase {
  public:
    static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);

  protected:
    float ease(float t) const override { return ease::elasticInOut(t, period_); }

  private:
    EaseElasticInOut(ActionInterval* action, float period) : ActionEase(action), period_(period) {}
    float period_;
};

}  // namespace engine
