#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Drawable.h"
#include "engine/scene/BlendMode.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

// A particle emitter read from a particle ".plist" (the usual emitter keys: maxParticles,
// duration, particleLifespan, angle, speed, gravityx/y, radial and tangential acceleration,
// start and finish size, colour and spin, source position variance, emitterType 0 gravity or
// 1 radius with maxRadius/minRadius/rotatePerSecond, blendFuncSource/Destination,
// textureFileName and positionType 0 free, 1 relative, 2 grouped; each with its "Variance"
// twin where the form has one).
// Particles are FREE by default: once emitted they stay where they are in the scene when the
// emitter moves (a trail); GROUPED particles move with the emitter, RELATIVE ones follow its
// parent but not the emitter's own moves.
// Randomness comes from the emitter's own generator, seeded with setSeed (a fixed default),
// never from lrand48 or rand: effects never disturb the game's seeded sequence, and the same
// seed and steps give the same particles. Time is the engine's stepped time (update).
class ParticleSystem : public Node, public Drawable {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // nullptr (logged with the file and the reason) when the file is missing or malformed.
    // A texture that cannot be found is replaced by a soft round dot.
    static ParticleSystem* create(const std::string& plistFile);
    // Drops the shared soft dot; emitters that use it keep their own reference, and the next
    // emitter without a picture makes a new one. The engine's reset calls it.
    static void releaseSharedTexture();
    ~ParticleSystem() override;

    void update(float dtSec) override;
    // Starts emitting again from the beginning, with no particle alive.
    void resetSystem();
    // Stops emitting; living particles run out their lives.
    void stopSystem();
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    // Removes the emitter from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    void setSeed(uint64_t seed);
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    // -1: emits forever.
    void setDuration(float durationSec) { m_durationSec = durationSec; }
    float getDuration() const { return m_durationSec; }
    void setTotalParticles(int total);
    int getTotalParticles() const { return m_totalParticles; }
    void setEmissionRate(float perSec) { m_emissionRatePerSec = perSec; }
    float getEmissionRate() const { return m_emissionRatePerSec; }
    BlendMode getBlendMode() const { return m_blendMode; }
    Texture2D* getTexture() const { return m_texture.get(); }

    Drawable* getDrawable() override { return this; }
    void draw(Renderer& renderer, const Color4B& color) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        // position is relative to origin: the emitter's place in the scene (FREE) or in its
        // parent (RELATIVE) when the particle was born; zero for GROUPED.
        Vec2 origin, position, velocity;
        float color[4], deltaColor[4];
        float size, deltaSize;
        float rotationDeg, deltaRotationDeg;
        float lifeSec;
        float radialAccel, tangentialAccel;
        float angleRad, degreesPerSec, radius, deltaRadius;
    };
    struct Range {
        float value = 0, variance = 0;
    };

    bool initWithFile(const std::string& plistFile);
    void emitParticle();
    // Uniform in [-1, 1] from the emitter's own generator.
    float randomMinus1To1();
    float vary(const Range& r) { return r.value + r.variance * randomMinus1To1(); }

    uint64_t m_randomState = 0;
    bool m_radialMode = false;
    int m_totalParticles = 0;
    float m_durationSec = -1.0f;
    float m_emissionRatePerSec = 0;
    Range m_life, m_angle, m_speed, m_radialAccel, m_tangentialAccel;
    Range m_startSize, m_endSize, m_startSpin, m_endSpin;
    Range m_startColor[4], m_endColor[4];
    Vec2 m_gravity, m_positionVariance;
    Range m_maxRadius, m_minRadius, m_rotatePerSec;
    BlendMode m_blendMode = BlendMode::NORMAL;
    RefPtr<Texture2D> m_texture;

    std::vector<Particle> m_particles;
    float m_elapsedSec = 0;
    float m_emitCounter = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    PositionType m_positionType = PositionType::FREE;
};

}  // namespace eng
