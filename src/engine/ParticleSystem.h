#pragma once
// A particle emitter node: emits, moves and fades small textured quads each frame and draws all of them in
// one batch. Its settings come from a particle description file or from code.

#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleDescription.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

/// Emits particles at the node's position while active. Main thread only.
class ParticleSystem : public Node {
  public:
    /// A system configured by a description file (resolved through the search paths); its texture is looked
    /// up next to the file first. nullptr only when the file cannot be read; damaged content loads as
    /// defaults.
    static ParticleSystem* create(const std::string& plistFile);
    /// A system with default settings and room for `count` particles (capped), drawn with a soft dot.
    static ParticleSystem* createWithTotalParticles(int count);
    /// A system configured by `description`; a texture name is looked up in `textureDir` first, then the
    /// search paths. The description is sanitized.
    static ParticleSystem* createWithDescription(const ParticleDescription& description,
                                                 const std::string& textureDir = {});

    /// Stops emitting; live particles run out their lives.
    void stopSystem();
    /// Drops every live particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    /// True while the system emits (until the duration has run out or stopSystem()).
    bool isActive() const { return active_; }
    /// Number of live particles.
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Particles drawn in the last frame: those off screen or beyond the frame's fill budget are skipped.
    int getDrawnParticleCount() const { return drawnParticles_; }
    /// World positions of the live particles.
    std::vector<Vec2> getParticleWorldPositions() const;
    /// The current settings.
    const ParticleDescription& getDescription() const { return config_; }

    /// When on, the system removes itself from its parent (with clean-up) once it is inactive and empty.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    /// Seconds of emission, or ParticleDescription::kDurationForever.
    void setDuration(float seconds) { assign(&ParticleDescription::duration, seconds); }
    float getDuration() const { return config_.duration; }
    /// Lifespan of new particles and its variance.
    void setLife(float seconds) { assign(&ParticleDescription::life, seconds); }
    float getLife() const { return config_.life; }
    void setLifeVar(float seconds) { assign(&ParticleDescription::lifeVar, seconds); }
    float getLifeVar() const { return config_.lifeVar; }
    /// Particles emitted per second (set from total particles / life on load).
    void setEmissionRate(float perSecond);
    float getEmissionRate() const { return emissionRate_; }
    /// Most particles alive at once (capped); extra live particles are dropped.
    void setTotalParticles(int count);
    int getTotalParticles() const { return config_.totalParticles; }

    /// Edge length at birth and its variance.
    void setStartSize(float size) { assign(&ParticleDescription::startSize, size); }
    float getStartSize() const { return config_.startSize; }
    void setStartSizeVar(float size) { assign(&ParticleDescription::startSizeVar, size); }
    float getStartSizeVar() const { return config_.startSizeVar; }
    /// Edge length at death (kEndSizeEqualsStartSize keeps the start size) and its variance.
    void setEndSize(float size) { assign(&ParticleDescription::endSize, size); }
    float getEndSize() const { return config_.endSize; }
    void setEndSizeVar(float size) { assign(&ParticleDescription::endSizeVar, size); }
    float getEndSizeVar() const { return config_.endSizeVar; }

    /// Colours at birth and death and their variances, channels 0 to 1.
    void setStartColor(const Color4F& color) { assign(&ParticleDescription::startColor, color); }
    const Color4F& getStartColor() const { return config_.startColor; }
    void setStartColorVar(const Color4F& color) { assign(&ParticleDescription::startColorVar, color); }
    const Color4F& getStartColorVar() const { return config_.startColorVar; }
    void setEndColor(const Color4F& color) { assign(&ParticleDescription::endColor, color); }
    const Color4F& getEndColor() const { return config_.endColor; }
    void setEndColorVar(const Color4F& color) { assign(&ParticleDescription::endColorVar, color); }
    const Color4F& getEndColorVar() const { return config_.endColorVar; }

    /// Gravity mode: start speed and its variance.
    void setSpeed(float speed) { assign(&ParticleDescription::speed, speed); }
    float getSpeed() const { return config_.speed; }
    void setSpeedVar(float speed) { assign(&ParticleDescription::speedVar, speed); }
    float getSpeedVar() const { return config_.speedVar; }
    /// Gravity mode: constant acceleration.
    void setGravity(Vec2 gravity) { assign(&ParticleDescription::gravity, gravity); }
    Vec2 getGravity() const { return config_.gravity; }
    /// Direction of emission in degrees (0 right, 90 up) and its variance.
    void setAngle(float degrees) { assign(&ParticleDescription::angle, degrees); }
    float getAngle() const { return config_.angle; }
    void setAngleVar(float degrees) { assign(&ParticleDescription::angleVar, degrees); }
    float getAngleVar() const { return config_.angleVar; }
    /// Half extent of the box around the emitter in which particles appear.
    void setPosVar(Vec2 halfExtent) { assign(&ParticleDescription::posVar, halfExtent); }
    Vec2 getPosVar() const { return config_.posVar; }
    /// Whether live particles stay in the world (Free) or move with the emitter (Relative).
    void setPositionType(PositionType type) { config_.positionType = type; }
    PositionType getPositionType() const { return config_.positionType; }

    /// The image every particle shows (nullptr: plain squares); retained.
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode blend) { config_.blend = blend; }
    BlendMode getBlendMode() const { return config_.blend; }

    /// Ages, moves and emits particles.
    void update(float dt) override;
    /// Draws every live particle in one batch.
    void draw(Renderer& renderer, const DrawContext& context) override;

  private:
    struct Particle {
        Vec2 pos;     // world space (Free) or node space (Relative)
        Vec2 origin;  // the emitter's centre at birth, in the same space
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, radiansPerSecond = 0, radius = 0, deltaRadius = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    ParticleSystem();
    /// Sets one setting and brings every setting back into range.
    template <class T>
    void assign(T ParticleDescription::*field, T value) {
        config_.*field = value;
        config_.sanitize();
    }
    void configure(const ParticleDescription& description, const std::string& textureDir);
    void loadTexture(const std::string& textureDir);
    void emitParticles(float dt);
    void emitParticle();
    void advanceParticles(float dt);
    void moveParticle(Particle& p, float dt) const;
    void removeIfFinished();
    bool isOutsideView(Vec2 world, float size) const;
    bool appendQuad(const Particle& p, const DrawContext& context, float& fillLeft);
    float randomMinus1To1();

    ParticleDescription config_;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    int drawnParticles_ = 0;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;  // reused by draw()
    std::vector<int> indices_;      // reused by draw()
    std::mt19937 random_;
};

}  // namespace engine
