#include "engine/ParticleDescription.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <tinyxml2.h>

#include "engine/NumberText.h"

namespace engine {
namespace {

using tinyxml2::XMLElement;

constexpr float kLarge = 1e6f;   // bound of accelerations, angles and turn rates
constexpr float kLength = 1e5f;  // bound of speeds, radii and offsets
// Two design screens across: larger particles only cost fill rate, and a file must not stall the frame loop.
constexpr float kMaxSize = 1024.f;
constexpr int kGlOne = 1;  // a destination factor of GL_ONE adds the particle to what is below

/// A number setting: its key, where it lives, its range, and whether any negative value means the -1 marker.
struct FloatKey {
    const char* key;
    float ParticleDescription::*field;
    float min;
    float max;
    bool negativeIsMarker = false;
};

using D = ParticleDescription;
const FloatKey kFloatKeys[] = {
    {"duration", &D::duration, D::kDurationForever, D::kMaxSeconds, true},
    {"particleLifespan", &D::life, 0.f, D::kMaxSeconds},
    {"particleLifespanVariance", &D::lifeVar, -D::kMaxSeconds, D::kMaxSeconds},
    {"angle", &D::angle, -kLarge, kLarge},
    {"angleVariance", &D::angleVar, -kLarge, kLarge},
    {"speed", &D::speed, -kLength, kLength},
    {"speedVariance", &D::speedVar, -kLength, kLength},
    {"radialAcceleration", &D::radialAccel, -kLarge, kLarge},
    {"radialAccelVariance", &D::radialAccelVar, -kLarge, kLarge},
    {"tangentialAcceleration", &D::tangentialAccel, -kLarge, kLarge},
    {"tangentialAccelVariance", &D::tangentialAccelVar, -kLarge, kLarge},
    {"startParticleSize", &D::startSize, 0.f, kMaxSize},
    {"startParticleSizeVariance", &D::startSizeVar, -kMaxSize, kMaxSize},
    {"finishParticleSize", &D::endSize, D::kEndSizeEqualsStartSize, kMaxSize, true},
    {"finishParticleSizeVariance", &D::endSizeVar, -kMaxSize, kMaxSize},
    {"rotationStart", &D::startSpin, -kLarge, kLarge},
    {"rotationStartVariance", &D::startSpinVar, -kLarge, kLarge},
    {"rotationEnd", &D::endSpin, -kLarge, kLarge},
    {"rotationEndVariance", &D::endSpinVar, -kLarge, kLarge},
    {"maxRadius", &D::startRadius, -kLength, kLength},
    {"maxRadiusVariance", &D::startRadiusVar, -kLength, kLength},
    {"minRadius", &D::endRadius, -kLength, kLength},
    {"minRadiusVariance", &D::endRadiusVar, -kLength, kLength},
    {"rotatePerSecond", &D::rotatePerSecond, -kLarge, kLarge},
    {"rotatePerSecondVariance", &D::rotatePerSecondVar, -kLarge, kLarge},
};

/// A pair of settings "<prefix>x" and "<prefix>y".
struct VectorKey {
    const char* prefix;
    Vec2 ParticleDescription::*field;
    float bound;
};
const VectorKey kVectorKeys[] = {
    {"gravity", &D::gravity, kLarge},
    {"sourcePositionVariance", &D::posVar, kLength},
};

/// Four settings "<prefix>Red", "<prefix>Green", "<prefix>Blue", "<prefix>Alpha"; variances may be negative.
struct ColorKey {
    const char* prefix;
    Color4F ParticleDescription::*field;
    bool isVariance;
};
const ColorKey kColorKeys[] = {
    {"startColor", &D::startColor, false},
    {"startColorVariance", &D::startColorVar, true},
    {"finishColor", &D::endColor, false},
    {"finishColorVariance", &D::endColorVar, true},
};

/// Longest texture name accepted; file names of editors are far shorter.
constexpr size_t kMaxTextureNameLength = 255;

/// The number a value element holds (<real>, <integer>, or a <string> of digits), if it holds exactly one.
std::optional<double> numberIn(const XMLElement* value) {
    if (!value) return std::nullopt;
    const char* type = value->Name();
    if (std::strcmp(type, "real") != 0 && std::strcmp(type, "integer") != 0 &&
        std::strcmp(type, "string") != 0)
        return std::nullopt;
    const char* text = value->GetText();
    if (!text) return std::nullopt;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && isSpace(*begin)) ++begin;
    while (end > begin && isSpace(end[-1])) --end;
    if (begin < end && *begin == '+') ++begin;
    std::optional<double> number = parseDouble(std::string_view(begin, static_cast<size_t>(end - begin)));
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

/// The text of a <string> value element, if it is one.
std::optional<std::string> stringIn(const XMLElement* value) {
    if (!value || std::strcmp(value->Name(), "string") != 0) return std::nullopt;
    const char* text = value->GetText();
    return std::string(text ? text : "");
}

/// True for a plain relative file name: no way out of the description's folder, nothing hidden in it.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.size() > kMaxTextureNameLength || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part(name.data() + start,
                              (slash == std::string::npos ? name.size() : slash) - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

/// A count from a file: negative or absent keeps the default, huge is capped.
void readCount(const XMLElement* value, int& count) {
    std::optional<double> number = numberIn(value);
    if (number && *number >= 0)
        count = static_cast<int>(std::min(*number, static_cast<double>(D::kMaxTotalParticles)));
}

/// Applies one key and its value element to the description; unknown keys are skipped.
void applyKey(ParticleDescription& d, std::string_view key, const XMLElement* value, int blendFactors[2]) {
    for (const FloatKey& entry : kFloatKeys)
        if (key == entry.key) {
            if (auto number = numberIn(value)) d.*entry.field = static_cast<float>(*number);
            return;
        }
    for (const VectorKey& entry : kVectorKeys)
        if (key.starts_with(entry.prefix) && key.size() == std::strlen(entry.prefix) + 1) {
            auto number = numberIn(value);
            if (number && key.back() == 'x') (d.*entry.field).x = static_cast<float>(*number);
            if (number && key.back() == 'y') (d.*entry.field).y = static_cast<float>(*number);
            return;
        }
    for (const ColorKey& entry : kColorKeys) {
        if (!key.starts_with(entry.prefix)) continue;
        std::string_view channel = key.substr(std::strlen(entry.prefix));
        Color4F& color = d.*entry.field;
        float* target = channel == "Red"     ? &color.r
                        : channel == "Green" ? &color.g
                        : channel == "Blue"  ? &color.b
                        : channel == "Alpha" ? &color.a
                                             : nullptr;
        if (!target) continue;
        if (auto number = numberIn(value)) *target = static_cast<float>(*number);
        return;
    }
    auto number = numberIn(value);
    if (key == "maxParticles") {
        readCount(value, d.totalParticles);
    } else if (key == "emitterType" && number && (*number == 0 || *number == 1)) {
        d.mode = *number == 0 ? EmitterMode::Gravity : EmitterMode::Radius;
    } else if (key == "positionType" && number && *number >= 0 && *number <= 2) {
        // Grouped particles (2) move with the emitter like relative ones.
        d.positionType = *number == 0 ? PositionType::Free : PositionType::Relative;
    } else if (key == "blendFuncSource" && number && std::fabs(*number) < 1e6) {
        blendFactors[0] = static_cast<int>(*number);
    } else if (key == "blendFuncDestination" && number && std::fabs(*number) < 1e6) {
        blendFactors[1] = static_cast<int>(*number);
    } else if (key == "textureFileName") {
        if (auto name = stringIn(value)) d.textureFileName = *name;
    }
}

float sanitized(float value, float fallback, float min, float max) {
    return std::isfinite(value) ? std::clamp(value, min, max) : fallback;
}

}  // namespace

ParticleDescription ParticleDescription::parsePlist(std::string_view text) {
    ParticleDescription d;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return d;
    const XMLElement* plist = doc.FirstChildElement("plist");
    const XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) return d;
    int blendFactors[2] = {770, 771};
    for (const XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "key") != 0) continue;
        const XMLElement* value = e->NextSiblingElement();
        if (value && std::strcmp(value->Name(), "key") == 0) continue;  // a key without value
        applyKey(d, e->GetText() ? e->GetText() : "", value, blendFactors);
        if (!value) break;
        e = value;
    }
    d.blend = blendFactors[1] == kGlOne ? BlendMode::Additive : BlendMode::Normal;
    d.sanitize();
    return d;
}

void ParticleDescription::sanitize() {
    const ParticleDescription defaults;
    for (const FloatKey& entry : kFloatKeys) {
        float& value = this->*entry.field;
        value = sanitized(value, defaults.*entry.field, entry.min, entry.max);
        if (entry.negativeIsMarker && value < 0) value = -1.f;
    }
    for (const VectorKey& entry : kVectorKeys) {
        Vec2& value = this->*entry.field;
        const Vec2& fallback = defaults.*entry.field;
        value = {sanitized(value.x, fallback.x, -entry.bound, entry.bound),
                 sanitized(value.y, fallback.y, -entry.bound, entry.bound)};
    }
    for (const ColorKey& entry : kColorKeys) {
        Color4F& c = this->*entry.field;
        const Color4F& f = defaults.*entry.field;
        float low = entry.isVariance ? -1.f : 0.f;
        c = {sanitized(c.r, f.r, low, 1), sanitized(c.g, f.g, low, 1), sanitized(c.b, f.b, low, 1),
             sanitized(c.a, f.a, low, 1)};
    }
    totalParticles = std::clamp(totalParticles, 0, kMaxTotalParticles);
    if (!isSafeRelativeName(textureFileName)) textureFileName.clear();
}

}  // namespace engine
