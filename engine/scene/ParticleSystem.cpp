/*
 * Loads a particle emitter from a property list, then simulates and draws its particles.
 * Initialisation turns the file into a text map and the map into value ranges, then picks a
 * texture, seeds the generator and schedules update. Each update first emits from banked time
 * through emitParticle, then ages and moves the living particles; draw maps their birth-relative
 * positions into the node's current space. The random state belongs to one emitter, while the
 * fallback dot texture is shared by those that need it.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/platform/Renderer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace eng {

namespace {

constexpr uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;
constexpr int kMaxParticles = 10000;  // a bigger count in a file is clamped, not trusted

using PlistValues = std::map<std::string, std::string>;

// The top-level dictionary of a property list, values as text (true/false as "1"/"0").
bool readPlist(const std::string& text, PlistValues& out, std::string& reason) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        reason = std::string("not XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (dict == nullptr) {
        reason = "no <plist><dict>";
        return false;
    }
    // Keys and values are siblings in a property list, so a value is the element right after its
    // key. Nested arrays and dictionaries match no accepted type and are skipped, and their inner
    // keys are not visited. When a key repeats, the last accepted value wins.
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (value == nullptr || key->GetText() == nullptr) continue;
        const std::string type = value->Name();
        if (type == "true" || type == "false") {
            out[key->GetText()] = type == "true" ? "1" : "0";
        } else if (type == "real" || type == "integer" || type == "string") {
            out[key->GetText()] = value->GetText() != nullptr ? value->GetText() : "";
        }
    }
    return true;
}

// A number of the file; absent or not a finite number reads as fallback.
float number(const PlistValues& values, const std::string& key, float fallback = 0.0f) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    char* end = nullptr;
    const float v = std::strtof(it->second.c_str(), &end);
    // Text with a leading number still counts, so "12px" reads as 12, while "inf", "nan" and an
    // overflowing number give the fallback.
    if (end == it->second.c_str() || !std::isfinite(v)) return fallback;
    return v;
}

// A soft white dot for emitters whose picture is missing; made once and shared until
// ParticleSystem::releaseSharedTexture. A plain pointer, so no static destructor frees it
// after the renderer is gone.
Texture2D* s_softDot = nullptr;

Texture2D* softDotTexture() {
    if (s_softDot != nullptr) return s_softDot;
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Maps pixel centres to -1..1, symmetric about the middle: x = 0 gives -0.96875 and x
            // = 31 gives 0.96875.
            const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            // Falls from 1 at the centre to 0 at distance 1, and the clamp keeps the corners,
            // which lie further out, at 0. Squaring it below thins the rim: a fall of 0.5 gives
            // alpha 63.
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &rgba[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(255.0f * fall * fall);
        }
    }
    s_softDot = Texture2D::create(kSize, kSize, std::move(rgba), "particle soft dot");
    // This reference belongs to the static pointer and is given back in releaseSharedTexture.
    s_softDot->retain();
    return s_softDot;
}

}  // namespace

void ParticleSystem::releaseSharedTexture() {
    if (s_softDot == nullptr) return;
    s_softDot->release();
    // Without this, softDotTexture would go on handing out a pointer whose reference was given up.
    s_softDot = nullptr;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    // Autorelease comes only after a successful init, so a failed emitter has no pending release
    // and can be deleted directly.
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!init()) return false;
    const std::string text = FileUtils::getInstance()->getStringFromFile(plistFile);
    if (text.empty()) {
        log("ParticleSystem: %s: missing or empty", plistFile.c_str());
        return false;
    }
    PlistValues v;
    std::string reason;
    if (!readPlist(text, v, reason)) {
        log("ParticleSystem: %s: %s", plistFile.c_str(), reason.c_str());
        return false;
    }
    // The fallback of -1 makes an absent key fail the range test below. A life of 0 is accepted:
    // such an emitter produces particles only when the variance lifts a life above 0.
    const float maxParticles = number(v, "maxParticles", -1);
    const float life = number(v, "particleLifespan", -1);
    if (maxParticles < 1 || life < 0) {
        log("ParticleSystem: %s: maxParticles or particleLifespan missing or out of range",
            plistFile.c_str());
        return false;
    }
    // Clamped as a float first: a count beyond int's range has no int value to convert to.
    m_totalParticles = static_cast<int>(std::min(maxParticles, static_cast<float>(kMaxParticles)));
    m_durationSec = number(v, "duration", -1);
    m_life = {life, number(v, "particleLifespanVariance")};
    m_angle = {number(v, "angle"), number(v, "angleVariance")};
    m_speed = {number(v, "speed"), number(v, "speedVariance")};
    m_gravity = {number(v, "gravityx"), number(v, "gravityy")};
    m_radialAccel = {number(v, "radialAcceleration"), number(v, "radialAccelVariance")};
    m_tangentialAccel = {number(v, "tangentialAcceleration"), number(v, "tangentialAccelVariance")};
    m_startSize = {number(v, "startParticleSize"), number(v, "startParticleSizeVariance")};
    m_endSize = {number(v, "finishParticleSize", -1), number(v, "finishParticleSizeVariance")};
    m_startSpin = {number(v, "rotationStart"), number(v, "rotationStartVariance")};
    m_endSpin = {number(v, "rotationEnd"), number(v, "rotationEndVariance")};
    m_positionVariance = {number(v, "sourcePositionVariancex"),
                          number(v, "sourcePositionVariancey")};
    // Channel names complete the keys, as in "startColorVarianceRed". Channels run from 0 to 1 and
    // default to 1, so a file without colours gives opaque white.
    static const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int c = 0; c < 4; ++c) {
        const std::string ch = kChannels[c];
        m_startColor[c] = {number(v, "startColor" + ch, 1), number(v, "startColorVariance" + ch)};
        m_endColor[c] = {number(v, "finishColor" + ch, 1), number(v, "finishColorVariance" + ch)};
    }
    m_radialMode = number(v, "emitterType") == 1.0f;
    // Small whole numbers are exact in a float, so comparing with == works here; a value other
    // than 1 or 2 means FREE.
    const float positionType = number(v, "positionType", 0);
    m_positionType = positionType == 1.0f   ? PositionType::RELATIVE
                     : positionType == 2.0f ? PositionType::GROUPED
                                            : PositionType::FREE;
    m_maxRadius = {number(v, "maxRadius"), number(v, "maxRadiusVariance")};
    m_minRadius = {number(v, "minRadius"), number(v, "minRadiusVariance")};
    m_rotatePerSec = {number(v, "rotatePerSecond"), number(v, "rotatePerSecondVariance")};
    // GL_ONE as destination factor adds light: the glow effects.
    m_blendMode =
        number(v, "blendFuncDestination", 771) == 1.0f ? BlendMode::ADDITIVE : BlendMode::NORMAL;
    // Births match deaths at this rate: 200 particles living 2 seconds need 100 per second to keep
    // 200 alive. The floor of 0.001 avoids dividing by a life of 0.
    m_emissionRatePerSec = static_cast<float>(m_totalParticles) / std::max(life, 0.001f);

    const auto textureName = v.find("textureFileName");
    Texture2D* texture = nullptr;
    if (textureName != v.end() && !textureName->second.empty()) {
        texture = TextureCache::getInstance()->addImage(textureName->second);
    }
    if (texture == nullptr) {
        log("ParticleSystem: %s: picture '%s' not found; drawing soft dots", plistFile.c_str(),
            textureName != v.end() ? textureName->second.c_str() : "");
        texture = softDotTexture();
    }
    m_texture = texture;
    m_particles.reserve(static_cast<size_t>(m_totalParticles));
    setSeed(kDefaultSeed);
    scheduleUpdate();
    return true;
}

// A xorshift state of 0 stays 0 through every shift and xor, and randomMinus1To1 would then return
// -1 forever; a zero seed therefore selects the default.
void ParticleSystem::setSeed(uint64_t seed) {
    m_randomState = seed != 0 ? seed : kDefaultSeed;
}

// Shrinking drops the surplus particles from the end at once. The emission rate is not recomputed,
// so it must be set separately if births are to match the new total.
void ParticleSystem::setTotalParticles(int total) {
    m_totalParticles = std::clamp(total, 0, kMaxParticles);
    if (m_particles.size() > static_cast<size_t>(m_totalParticles)) {
        m_particles.resize(static_cast<size_t>(m_totalParticles));
    }
}

float ParticleSystem::randomMinus1To1() {
    // xorshift64*: small, fast, and private to this emitter.
    m_randomState ^= m_randomState >> 12;
    m_randomState ^= m_randomState << 25;
    m_randomState ^= m_randomState >> 27;
    // The top 24 bits of the product are kept, as many as a float holds exactly.
    const uint64_t bits = (m_randomState * 0x2545F4914F6CDD1Dull) >> 40;  // 24 bits
    // Maps 0 to -1, 2^23 to 0, and the largest value to just under 1.
    return static_cast<float>(bits) / static_cast<float>(1u << 23) - 1.0f;
}

// The random state is left running, so a restart gives different particles unless setSeed is
// called again first.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsedSec = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsedSec = m_durationSec;
    // Drops the banked time, so none of it is left to turn into particles later.
    m_emitCounter = 0;
}

// Each vary call takes the next number of the generator, so reordering, adding or removing one
// changes the particles a given seed produces.
void ParticleSystem::emitParticle() {
    // Zeroing leaves the fields of the unused motion mode, and the origin of GROUPED particles, at
    // 0.
    Particle p{};
    p.lifeSec = std::max(0.0f, vary(m_life));
    // The rates below divide by the life, so a particle born dead has to be dropped here.
    if (p.lifeSec <= 0) return;
    // Braces evaluate left to right, so x reliably takes the first random number and y the second.
    p.position = {m_positionVariance.x * randomMinus1To1(),
                  m_positionVariance.y * randomMinus1To1()};
    if (m_positionType == PositionType::FREE) {
        // Freezes the emitter's world position at birth; draw maps it back through the transform
        // of the moment, which is what leaves a trail.
        p.origin = convertToWorldSpace(Vec2::ZERO);
    } else if (m_positionType == PositionType::RELATIVE) {
        p.origin = getPosition();
    }
    for (int c = 0; c < 4; ++c) {
        const float start = std::clamp(vary(m_startColor[c]), 0.0f, 1.0f);
        const float end = std::clamp(vary(m_endColor[c]), 0.0f, 1.0f);
        p.color[c] = start;
        // A linear rate per second: fading from 1 to 0 over a 2 second life gives -0.5.
        p.deltaColor[c] = (end - start) / p.lifeSec;
    }
    p.size = std::max(0.0f, vary(m_startSize));
    // A finish size of -1 keeps the start size for the whole life.
    const float endSize = m_endSize.value == -1.0f ? p.size : std::max(0.0f, vary(m_endSize));
    p.deltaSize = (endSize - p.size) / p.lifeSec;
    p.rotationDeg = vary(m_startSpin);
    p.deltaRotationDeg = (vary(m_endSpin) - p.rotationDeg) / p.lifeSec;
    const float angleRad = vary(m_angle) * static_cast<float>(M_PI) / 180.0f;
    if (m_radialMode) {
        // The particle starts at the maximum radius and reaches the minimum at the end of its
        // life; update derives its position from angle and radius.
        p.radius = vary(m_maxRadius);
        p.deltaRadius = (vary(m_minRadius) - p.radius) / p.lifeSec;
        p.angleRad = angleRad;
        p.degreesPerSec = vary(m_rotatePerSec);
    } else {
        const float speed = vary(m_speed);
        p.velocity = {std::cos(angleRad) * speed, std::sin(angleRad) * speed};
        p.radialAccel = vary(m_radialAccel);
        p.tangentialAccel = vary(m_tangentialAccel);
    }
    m_particles.push_back(p);
}

// Emission runs before ageing, so a newborn particle already loses this frame's dtSec and moves by
// it.
void ParticleSystem::update(float dtSec) {
    if (m_active && m_emissionRatePerSec > 0) {
        const float interval = 1.0f / m_emissionRatePerSec;
        // Time is banked only while there is room, so a full emitter does not save up a burst. At
        // 100 per second, a 0.016 s frame emits one particle and carries 0.006; the next has
        // 0.022, emits two and carries 0.002.
        if (m_particles.size() < static_cast<size_t>(m_totalParticles)) m_emitCounter += dtSec;
        // At most one emitter's worth of attempts per frame: with a long frame, a tiny interval
        // or particles born dead, the counter could otherwise take unbounded steps to drain.
        for (int attempts = 0;
             attempts < m_totalParticles &&
             m_particles.size() < static_cast<size_t>(m_totalParticles) && m_emitCounter > interval;
             ++attempts) {
            emitParticle();
            // Charged even when emitParticle dropped the particle, so short-lived settings do not
            // raise the rate.
            m_emitCounter -= interval;
        }
        m_elapsedSec += dtSec;
        // Only exactly -1 is endless; another negative duration is already exceeded on the first
        // active update.
        if (m_durationSec != -1.0f && m_elapsedSec > m_durationSec) stopSystem();
    }
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.lifeSec -= dtSec;
        if (p.lifeSec <= 0) {
            // Order does not matter when drawing soft sprites: move the last one here.
            p = m_particles.back();
            m_particles.pop_back();
            // The index stays put because the particle moved into this slot has not been aged yet.
            continue;
        }
        if (m_radialMode) {
            p.angleRad += p.degreesPerSec * static_cast<float>(M_PI) / 180.0f * dtSec;
            p.radius += p.deltaRadius * dtSec;
            // Overwrites the position, so the source position variance drawn at birth has no
            // effect in this mode. The minus signs put angle 0 on the left of the origin.
            p.position = {-std::cos(p.angleRad) * p.radius, -std::sin(p.angleRad) * p.radius};
        } else {
            const float len = p.position.length();
            // A particle exactly on its origin has no outward direction; zero avoids dividing by
            // zero and leaves it to gravity alone.
            const Vec2 radial = len > 0 ? p.position / len : Vec2::ZERO;
            // The outward direction turned 90 degrees counterclockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            p.velocity +=
                (radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity) * dtSec;
            // Uses the velocity just updated: from rest, gravity -100 over 0.1 s gives speed -10
            // and a move of -1 in the same step.
            p.position += p.velocity * dtSec;
        }
        for (int c = 0; c < 4; ++c) {
            p.color[c] = std::clamp(p.color[c] + p.deltaColor[c] * dtSec, 0.0f, 1.0f);
        }
        p.size = std::max(0.0f, p.size + p.deltaSize * dtSec);
        p.rotationDeg += p.deltaRotationDeg * dtSec;
        ++i;
    }
    // Must stay the last statement: leaving the parent may release the final reference and destroy
    // this emitter.
    if (m_autoRemoveOnFinish && !m_active && m_particles.empty()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const Color4B& color) {
    if (!m_texture) return;
    const float tw = static_cast<float>(m_texture->getPixelsWide());
    const float th = static_cast<float>(m_texture->getPixelsHigh());
    // Same order as the corners below: bottom left, bottom right, top left, top right. Picture
    // rows count from the top, so the bottom corners take th.
    const Vec2 texPx[4] = {{0, th}, {tw, th}, {0, 0}, {tw, 0}};
    // Where a particle's origin lies in this node's space now.
    const AffineTransform worldToNode = m_positionType == PositionType::FREE
                                            ? getWorldToNodeTransform()
                                            : AffineTransform::IDENTITY;
    for (const Particle& particle : m_particles) {
        const float half = particle.size * 0.5f;
        if (half <= 0) continue;
        Particle p = particle;
        if (m_positionType == PositionType::FREE) {
            // Origin and offset are added in world axes before the mapping, so turning the emitter
            // does not swing particles already emitted.
            p.position = worldToNode.apply(p.origin + p.position);
        } else if (m_positionType == PositionType::RELATIVE) {
            // Cancels the emitter's own move since birth: born at x = 10 with the emitter now at
            // 30, the particle shifts by -20 in node space.
            p.position += p.origin - getPosition();
        }
        // Spin is clockwise for positive degrees while sin and cos turn counterclockwise, hence
        // the minus. With no spin, s is 0 and the corners are plain half-size offsets.
        const float rad = -p.rotationDeg * static_cast<float>(M_PI) / 180.0f;
        const float c = std::cos(rad) * half, s = std::sin(rad) * half;
        // Corners of a square turned clockwise by the particle's spin.
        const Vec2 corners[4] = {p.position + Vec2(-c + s, -s - c), p.position + Vec2(c + s, s - c),
                                 p.position + Vec2(-c - s, -s + c),
                                 p.position + Vec2(c - s, s + c)};
        const Color4B tint{
            static_cast<uint8_t>(p.color[0] * color.r), static_cast<uint8_t>(p.color[1] * color.g),
            static_cast<uint8_t>(p.color[2] * color.b), static_cast<uint8_t>(p.color[3] * color.a)};
        renderer.drawTexturedQuad(m_texture.get(), corners, texPx, tint, m_blendMode);
    }
}

}  // namespace eng
