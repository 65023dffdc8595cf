/*
 * Emits, ages and draws the particles of one node. Creation sanitizes a description into config_,
 * which the later steps read, and derives from it the emission rate and the texture. Each update
 * moves the live particles first, then emits new ones, and last detaches a finished node if that
 * was asked for. Random numbers are drawn at birth: a particle then carries its own start values
 * and changes per second, so moving it is plain arithmetic. Drawing turns the particles into one
 * list of triangles, in buffers whose memory is kept between frames.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace engine {
namespace {

/// Description files beyond this size are not parsed: editors write a few kilobytes (a few hundred with an
/// embedded image), and a huge file must not stall the frame loop.
constexpr size_t kMaxDescriptionBytes = 4u << 20;
/// Cache key of the generated dot drawn when a system has no image of its own.
constexpr const char* kSoftDotKey = "engine:particle-soft-dot";
constexpr int kSoftDotPixels = 32;
/// Highest emission rate accepted; more than the cap of live particles could use in one frame at 60 Hz.
constexpr float kMaxEmissionRate = ParticleDescription::kMaxTotalParticles * 60.f;

/// Most screens' worth of particle area drawn per frame; beyond it particles are skipped so that no
/// description can make the fill rate stall the frame loop. Real effects stay far below.
constexpr float kFillBudgetScreens = 24.f;

constexpr float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.f;
}

// Keeps the trailing slash, so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/". A bare name gives an empty string, which loadTexture() takes as no directory.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

/// A white dot whose alpha falls off smoothly from the centre, so that untextured particles look soft.
Texture* softDotTexture() {
    TextureCache& cache = Director::getInstance()->getTextureCache();
    if (Texture* cached = cache.getTextureForKey(kSoftDotKey)) return cached;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSoftDotPixels, kSoftDotPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const float centre = kSoftDotPixels / 2.f;
    for (int y = 0; y < kSoftDotPixels; ++y) {
        // Rows are found through the pitch, since a surface may pad its rows beyond width times
        // four bytes.
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < kSoftDotPixels; ++x) {
            // Measured from pixel centres, with 1 at the middle of an edge. A corner pixel has d
            // of about 1.37; without the clamp below, its t of -0.37 would give an alpha near 130
            // instead of 0.
            float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
            float t = std::clamp(1.f - d, 0.f, 1.f);
            uint8_t* px = row + x * 4;
            px[0] = px[1] = px[2] = 255;
            // The smoothstep curve is flat at both ends, so the dot has neither a peak nor a
            // visible rim. Halfway out, t = 0.5 gives 0.25 * 2 = 0.5 and an alpha of 127.
            px[3] = static_cast<uint8_t>(255.f * t * t * (3 - 2 * t));
        }
    }
    Texture* texture = cache.addSurface(kSoftDotKey, surface);
    SDL_FreeSurface(surface);
    return texture;
}

Color4F clamped(const Color4F& c) {
    return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
            std::clamp(c.a, 0.f, 1.f)};
}

// The change per second that leads from one colour to the other within a life. An inverseLife of 0
// gives no change.
Color4F lerpStep(const Color4F& from, const Color4F& to, float inverseLife) {
    return {(to.r - from.r) * inverseLife, (to.g - from.g) * inverseLife, (to.b - from.b) * inverseLife,
            (to.a - from.a) * inverseLife};
}

// Adding 0.5 rounds to the nearest step: 0.5 with a tint of 255 gives 128. The clamp matters
// because the per-frame additions can drift just past 0 or 1, and converting a float that doesn't
// fit the byte is undefined.
uint8_t channel(float unit, uint8_t tint) {
    return static_cast<uint8_t>(std::clamp(unit, 0.f, 1.f) * tint + 0.5f);
}

}  // namespace

ParticleSystem::ParticleSystem() : random_(std::random_device{}()) {}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::string path = FileUtils::instance().fullPathForFilename(plistFile);
    if (path.empty()) return nullptr;
    std::optional<std::string> text = FileUtils::instance().readWholeFile(path);
    if (!text) return nullptr;
    ParticleDescription description;
    // A text over the limit leaves the defaults in place, so the caller still gets a working
    // system.
    if (text->size() <= kMaxDescriptionBytes) description = ParticleDescription::parsePlist(*text);
    return createWithDescription(description, directoryOf(path));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    ParticleDescription description;
    description.totalParticles = count;
    return createWithDescription(description);
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description,
                                                      const std::string& textureDir) {
    auto* system = new ParticleSystem();
    // The caller owns no reference: the system must be retained or given a parent before the end
    // of the frame.
    system->autorelease();
    system->configure(description, textureDir);
    return system;
}

void ParticleSystem::configure(const ParticleDescription& description, const std::string& textureDir) {
    config_ = description;
    config_.sanitize();
    // Emission stops at totalParticles, so with this space reserved no push_back has to reallocate
    // in mid-frame.
    particles_.reserve(static_cast<size_t>(config_.totalParticles));
    // At this rate births balance deaths just as the system is full: 50 particles living 2 seconds
    // need 25 per second. Later calls of setLife() or setTotalParticles() leave the rate as it is.
    setEmissionRate(config_.life > 0 ? config_.totalParticles / config_.life : 0.f);
    loadTexture(textureDir);
    scheduleUpdate();
}

void ParticleSystem::loadTexture(const std::string& textureDir) {
    TextureCache& cache = Director::getInstance()->getTextureCache();
    Texture* texture = nullptr;
    if (!config_.textureFileName.empty()) {
        // The two strings are simply joined, so textureDir has to end with a slash.
        if (!textureDir.empty()) texture = cache.addImage(textureDir + config_.textureFileName);
        if (!texture) texture = cache.addImage(config_.textureFileName);
    }
    // The dot itself can be nullptr when its surface can't be created; drawing then goes on with
    // untextured quads.
    texture_ = texture ? texture : softDotTexture();
}

// Leaves elapsed_ alone; resetSystem() is what starts the duration over. Dropping the counter
// discards the fraction of a particle saved so far.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

std::vector<Vec2> ParticleSystem::getParticleWorldPositions() const {
    std::vector<Vec2> positions;
    positions.reserve(particles_.size());
    AffineTransform toWorld = getNodeToWorldTransform();
    for (const Particle& p : particles_)
        positions.push_back(config_.positionType == PositionType::Relative ? toWorld.apply(p.pos) : p.pos);
    return positions;
}

void ParticleSystem::setEmissionRate(float perSecond) {
    // NaN needs its own test, because it compares false with both bounds and would pass through
    // clamp unchanged.
    emissionRate_ = std::isfinite(perSecond) ? std::clamp(perSecond, 0.f, kMaxEmissionRate) : 0.f;
}

void ParticleSystem::setTotalParticles(int count) {
    config_.totalParticles = count;
    // Must come before the casts below: a negative count converted to size_t would become a huge
    // limit.
    config_.sanitize();
    if (particles_.size() > static_cast<size_t>(config_.totalParticles))
        particles_.resize(static_cast<size_t>(config_.totalParticles));
    particles_.reserve(static_cast<size_t>(config_.totalParticles));
}

// Ageing comes before emission so that expired particles free their slots for this frame's births,
// and so that a new particle is first drawn at its birth position. A zero, negative or non-finite
// step changes nothing.
void ParticleSystem::update(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    advanceParticles(dt);
    if (active_) emitParticles(dt);
    removeIfFinished();
}

void ParticleSystem::advanceParticles(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest. The index stays put
            // because the particle moved here hasn't been aged yet. Storage order, and with it
            // drawing order, is therefore not order of birth.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        moveParticle(p, dt);
        ++i;
    }
}

void ParticleSystem::moveParticle(Particle& p, float dt) const {
    if (config_.mode == EmitterMode::Gravity) {
        Vec2 offset = p.pos - p.origin;
        float distance = offset.length();
        // A particle exactly on its origin has no outward direction. Zero vectors avoid a division
        // by zero and leave gravity as the sole acceleration.
        Vec2 radial = distance > 0 ? offset / distance : Vec2();
        // The radial direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = config_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity changes first and the new value moves the particle: 100 up with gravity -50 and
        // a step of 0.1 gives 95, hence a move of 9.5.
        p.velocity = p.velocity + acceleration * dt;
        p.pos = p.pos + p.velocity * dt;
    } else {
        p.angle += p.radiansPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Computed afresh from the origin stored at birth, so a Free particle keeps circling that
        // point after the emitter has moved on.
        p.pos = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
               p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// Carries fractions of a particle from frame to frame. At 50 per second and steps of 0.016 s the
// counter grows by 0.8: the first frame emits nothing, the second reaches 1.6, emits one and keeps
// 0.6.
void ParticleSystem::emitParticles(float dt) {
    float capacity = static_cast<float>(config_.totalParticles) - static_cast<float>(particles_.size());
    // Never let the counter run ahead of what could be emitted, or a full system would burst when it drains.
    emitCounter_ = std::min(emitCounter_ + emissionRate_ * dt, std::max(capacity, 1.f));
    while (emitCounter_ >= 1 && particles_.size() < static_cast<size_t>(config_.totalParticles)) {
        emitParticle();
        emitCounter_ -= 1;
    }
    elapsed_ += dt;
    // Checked after emitting, so a duration of 0 still gets one frame of emission. The negative
    // kDurationForever skips the test.
    if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
}

void ParticleSystem::emitParticle() {
    const ParticleDescription& c = config_;
    Particle p;
    float life = std::max(0.f, c.life + c.lifeVar * randomMinus1To1());
    p.timeToLive = life;
    // A life of 0 would make the changes infinite. With 0 here the particle keeps its start values
    // until the next update removes it.
    float inverseLife = life > 0 ? 1.f / life : 0.f;

    Vec2 offset(c.posVar.x * randomMinus1To1(), c.posVar.y * randomMinus1To1());
    // Free particles are fixed in world space at birth. Relative ones stay in node space, where
    // the emitter's centre is the origin's default of zero, and are transformed when drawn.
    if (c.positionType == PositionType::Free) {
        AffineTransform toWorld = getNodeToWorldTransform();
        p.origin = toWorld.apply({0, 0});
        p.pos = toWorld.apply(offset);
    } else {
        p.pos = offset;
    }

    // Clamped before the change per second is derived. A start alpha of 1.4 would otherwise look
    // fully opaque for part of the life and only then begin to fade.
    Color4F startColor = clamped({c.startColor.r + c.startColorVar.r * randomMinus1To1(),
                                  c.startColor.g + c.startColorVar.g * randomMinus1To1(),
                                  c.startColor.b + c.startColorVar.b * randomMinus1To1(),
                                  c.startColor.a + c.startColorVar.a * randomMinus1To1()});
    Color4F endColor = clamped({c.endColor.r + c.endColorVar.r * randomMinus1To1(),
                                c.endColor.g + c.endColorVar.g * randomMinus1To1(),
                                c.endColor.b + c.endColorVar.b * randomMinus1To1(),
                                c.endColor.a + c.endColorVar.a * randomMinus1To1()});
    p.color = startColor;
    p.deltaColor = lerpStep(startColor, endColor, inverseLife);

    p.size = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
    float endSize = c.endSize == ParticleDescription::kEndSizeEqualsStartSize
                        ? p.size
                        : std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1());
    p.deltaSize = (endSize - p.size) * inverseLife;

    p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
    float endRotation = c.endSpin + c.endSpinVar * randomMinus1To1();
    // Angles aren't wrapped, so a spin from 0 to 720 makes two full turns during the life.
    p.deltaRotation = (endRotation - p.rotation) * inverseLife;

    float direction = radians(c.angle + c.angleVar * randomMinus1To1());
    if (c.mode == EmitterMode::Gravity) {
        float speed = c.speed + c.speedVar * randomMinus1To1();
        p.velocity = Vec2(std::cos(direction), std::sin(direction)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        float endRadius = c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.angle = direction;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inverseLife;
        p.radiansPerSecond = radians(c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1());
        // Replaces the position picked from the posVar box, which has no effect in radius mode.
        p.pos = p.origin + Vec2(std::cos(direction), std::sin(direction)) * startRadius;
    }
    particles_.push_back(p);
}

// Called last in update(), since the node may leave its parent here. A stopped system waits until
// its last particle has died.
void ParticleSystem::removeIfFinished() {
    if (active_ || !particles_.empty() || !autoRemoveOnFinish_ || !getParent()) return;
    // The parent may hold the last reference: keep this object alive until the end of the frame.
    retain();
    autorelease();
    removeFromParent();
}

float ParticleSystem::randomMinus1To1() {
    return std::uniform_real_distribution<float>(-1.f, 1.f)(random_);
}

bool ParticleSystem::isOutsideView(Vec2 world, float size) const {
    Size view = Director::getInstance()->getWinSize();
    float margin = size * 1.5f;  // covers a rotated quad's corners
    // Written as a negated "inside" test because comparisons with NaN are false: a NaN position
    // thus counts as outside.
    return !(world.x >= -margin && world.x <= view.width + margin && world.y >= -margin &&
             world.y <= view.height + margin);
}

bool ParticleSystem::appendQuad(const Particle& p, const DrawContext& context, float& fillLeft) {
    bool relative = config_.positionType == PositionType::Relative;
    Vec2 centre = relative ? context.transform.apply(p.pos) : p.pos;
    if (p.size <= 0 || isOutsideView(centre, p.size)) return false;  // also drops non-finite positions
    // Tested after the view check, so particles off screen cost no budget. The quad that uses up
    // the rest is still drawn whole.
    if (fillLeft <= 0) return false;
    fillLeft -= p.size * p.size;
    float half = p.size / 2;
    // Positive rotation turns clockwise on screen.
    float cosR = std::cos(radians(p.rotation)), sinR = std::sin(radians(p.rotation));
    static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The v axis runs downwards: the bottom corners take v = 1 and the top ones v = 0.
    static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Color4B color(channel(p.color.r, context.color.r), channel(p.color.g, context.color.g),
                  channel(p.color.b, context.color.b), channel(p.color.a, context.color.a));
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        float x = kCorners[i][0] * half, y = kCorners[i][1] * half;
        // At 90 degrees the offset (1, 0) becomes (0, -1), so the right edge points down. A
        // relative quad is turned first and then transformed, and so takes on the node's rotation
        // and scale.
        Vec2 corner = p.pos + Vec2(x * cosR + y * sinR, -x * sinR + y * cosR);
        vertices_.push_back(
            {relative ? context.transform.apply(corner) : corner, color, texture_ ? texture_->pageUv(kUv[i]) : kUv[i]});
    }
    // Two triangles share the diagonal from corner 0 to corner 2; base shifts the indices past the
    // quads already in the batch.
    for (int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + index);
    return true;
}

void ParticleSystem::draw(Renderer& renderer, const DrawContext& context) {
    vertices_.clear();
    indices_.clear();
    Size view = Director::getInstance()->getWinSize();
    // In an 800 by 600 view this is 11,520,000 square units, enough for 1152 quads of 100 by 100.
    float fillLeft = kFillBudgetScreens * view.width * view.height;
    drawnParticles_ = 0;
    for (const Particle& p : particles_) drawnParticles_ += appendQuad(p, context, fillLeft) ? 1 : 0;
    if (indices_.empty()) return;
    renderer.addTriangles(texture_ ? texture_->sdl() : nullptr, config_.blend, vertices_.data(),
                          static_cast<int>(vertices_.size()), indices_.data(),
                          static_cast<int>(indices_.size()));
}

}  // namespace engine
