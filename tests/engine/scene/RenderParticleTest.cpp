/*
 * Drives ParticleSystem from small property-list files that the fixture writes into the harness's
 * writable directory. Tests advance the simulation by calling update with fixed steps and then
 * render a frame, so the emitter's age is known exactly and pictures can be compared byte for
 * byte. They cover emission, seeding, position types, running out, and limits on extreme or
 * malformed files.
 */
#include "tests/engine/platform/RenderTestSupport.h"

#include "engine/assets/FileUtils.h"
#include "engine/scene/ParticleSystem.h"

#include <cstdlib>

namespace eng {
namespace {

// A small emitter in the usual property-list form: 20 particles living 0.5 s, flying up.
const char* kEmitter = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>20</real>
<key>duration</key><real>-1</real>
<key>particleLifespan</key><real>0.5</real>
<key>particleLifespanVariance</key><real>0.1</real>
<key>angle</key><real>90</real>
<key>angleVariance</key><real>30</real>
<key>speed</key><real>60</real>
<key>speedVariance</key><real>10</real>
<key>gravityx</key><real>0</real>
<key>gravityy</key><real>-20</real>
<key>startParticleSize</key><real>8</real>
<key>finishParticleSize</key><real>2</real>
<key>startColorRed</key><real>1</real>
<key>startColorGreen</key><real>0.5</real>
<key>startColorBlue</key><real>0</real>
<key>startColorAlpha</key><real>1</real>
<key>finishColorAlpha</key><real>0</real>
<key>sourcePositionVariancex</key><real>5</real>
<key>emitterType</key><real>0</real>
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>no_such_particle.png</string>
</dict></plist>)";

// Makes the writable directory the resource root, so files written by a test are found by bare
// name. Of the two bad files, one breaks off in the middle of the document and the other is well
// formed but gives no particle count.
class ParticleTest : public RenderTest {
protected:
    ParticleTest() {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(harness.getWritableDir());
        files->writeStringToFile(kEmitter, harness.getWritableDir() + "spark.plist");
        files->writeStringToFile("<plist><dict><key>maxParticles</key>",
                                 harness.getWritableDir() + "broken.plist");
        files->writeStringToFile("<plist><dict><key>duration</key><real>1</real></dict></plist>",
                                 harness.getWritableDir() + "empty.plist");
    }

    // A picture of the emitter after steps frames of 1/60 s.
    Image run(ParticleSystem* system, int steps) {
        // Time moves only by these fixed steps, so 30 of them are exactly half a second of
        // emission on any machine.
        for (int i = 0; i < steps; ++i) system->update(1.0f / 60.0f);
        return frame();
    }
};

TEST_F(ParticleTest, EmitterFromAPlistEmitsAndDraws) {
    ParticleSystem* system = ParticleSystem::create("spark.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 20);
    // The source factor 770 and destination factor 1 in the file must be recognised together as
    // additive blending.
    EXPECT_EQ(system->getBlendMode(), BlendMode::ADDITIVE);
    // The file has no rate of its own; it follows from count over lifespan, 20 / 0.5 = 40 per
    // second.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 40.0f);
    EXPECT_TRUE(harness.hasLogLine("no_such_particle.png"));  // soft dots instead
    system->setPosition(100, 30);
    scene->addChild(system);
    const Image image = run(system, 30);
    // Half a second at 40 per second makes about 20 births. Lives run from 0.4 to 0.6 s, so a few
    // particles may already have died, hence a range instead of an exact count.
    EXPECT_GT(system->getParticleCount(), 5u);
    EXPECT_LE(system->getParticleCount(), 20u);
    int lit = 0, below = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The emitter stands at y 30 and directions stay within 30 degrees of straight up. The
            // limit of 20 allows for the radius of a dot, which starts 8 pixels wide.
            if (pixelAt(image, x, y).r > 0) (y >= 20 ? lit : below)++;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(below, 0);  // the particles fly up from the emitter
}

TEST_F(ParticleTest, SameSeedSameParticlesAndTheGameSequenceIsUntouched) {
    srand48(1234);
    // Records what the game's generator yields after this seed, then seeds it again. If an emitter
    // drew from lrand48, the values read after both runs would be shifted.
    const long expected[3] = {lrand48(), lrand48(), lrand48()};
    srand48(1234);
    ParticleSystem* a = ParticleSystem::create("spark.plist");
    a->setPosition(100, 30);
    scene->addChild(a);
    const Image first = run(a, 40);
    // The first emitter has to leave the scene before the second is drawn, or the second picture
    // would show both.
    a->removeFromParent();
    ParticleSystem* b = ParticleSystem::create("spark.plist");
    b->setPosition(100, 30);
    scene->addChild(b);
    const Image second = run(b, 40);
    // Neither emitter was given a seed, so new emitters must start from the same one.
    EXPECT_EQ(first.getPixels(), second.getPixels());
    for (long value : expected) EXPECT_EQ(lrand48(), value);
    b->setSeed(99);
    // The reset drops the live particles, so the third run starts as empty as the others and
    // differs only by its seed.
    b->resetSystem();
    EXPECT_EQ(b->getParticleCount(), 0u);
    EXPECT_NE(run(b, 40).getPixels(), second.getPixels());
}

TEST_F(ParticleTest, FreeParticlesStayBehindAMovingEmitterGroupedOnesFollowIt) {
    struct Case {
        ParticleSystem::PositionType type;
        bool litAtStart, litAtEnd;
    };
    for (const Case& c : {Case{ParticleSystem::PositionType::FREE, true, false},
                          Case{ParticleSystem::PositionType::GROUPED, false, true}}) {
        ParticleSystem* system = ParticleSystem::create("spark.plist");
        system->setPositionType(c.type);
        system->setPosition(40, 30);
        scene->addChild(system);
        // Twelve steps are 0.2 s, enough for about 8 births around x 40.
        for (int i = 0; i < 12; ++i) system->update(1.0f / 60.0f);
        // Emission stops before the move; otherwise new particles born at x 160 would light the
        // far side for FREE as well.
        system->stopSystem();
        system->setPosition(160, 30);
        // After two more steps the oldest particle is about 0.23 s old, below the shortest life of
        // 0.4 s, so none has vanished for reasons of age.
        const Image image = run(system, 2);
        const auto lit = [&image](int x0, int x1) {
            int n = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = x0; x < x1; ++x) n += pixelAt(image, x, y).r > 0;
            }
            return n;
        };
        // Each window reaches 30 pixels either side of an emitter position. In this time a
        // particle drifts about 8 pixels sideways, plus 5 of start spread and a 4 pixel radius, so
        // it stays inside.
        EXPECT_EQ(lit(10, 70) > 0, c.litAtStart) << int(c.type);
        EXPECT_EQ(lit(130, 190) > 0, c.litAtEnd) << int(c.type);
        // The scene must be empty again before the next case counts lit pixels.
        system->removeFromParent();
    }
}

TEST_F(ParticleTest, StoppedEmitterRunsOutAndCanRemoveItself) {
    ParticleSystem* system = ParticleSystem::create("spark.plist");
    scene->addChild(system);
    run(system, 20);
    ASSERT_GT(system->getParticleCount(), 0u);
    system->setAutoRemoveOnFinish(true);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // Removal from the scene may drop the last other reference, so this one keeps the emitter
    // alive for the checks after the loop.
    RefPtr<ParticleSystem> hold(system);
    // One second outlasts the longest life of 0.6 s, so every particle dies and the automatic
    // removal can take place.
    for (int i = 0; i < 60; ++i) system->update(1.0f / 60.0f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

// Counts beyond int's range, or beyond what an emitter keeps, are the engine's maximum.
TEST_F(ParticleTest, HugeCountsAreClampedToTheMaximum) {
    // 20000 fits an int but exceeds the engine's maximum of 10000; the others do not fit an int at
    // all.
    for (const char* count : {"1e30", "3000000000", "20000", "3.4e38"}) {
        const std::string name = std::string("huge_") + count + ".plist";
        FileUtils::getInstance()->writeStringToFile(
            std::string("<plist><dict><key>maxParticles</key><real>") + count +
                "</real><key>particleLifespan</key><real>1</real></dict></plist>",
            harness.getWritableDir() + name);
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr) << count;
        EXPECT_EQ(system->getTotalParticles(), 10000) << count;
        for (int i = 0; i < 3; ++i) system->update(1.0f / 60.0f);
        EXPECT_LE(system->getParticleCount(), 10000u) << count;
    }
}

// Particles born dead with a huge emission rate: each frame makes a bounded number of
// attempts, so a long frame still returns.
TEST_F(ParticleTest, ParticlesBornDeadDoNotStallAFrame) {
    FileUtils::getInstance()->writeStringToFile(
        "<plist><dict><key>maxParticles</key><real>10000</real>"
        "<key>particleLifespan</key><real>0</real></dict></plist>",
        harness.getWritableDir() + "stillborn.plist");
    ParticleSystem* system = ParticleSystem::create("stillborn.plist");
    ASSERT_NE(system, nullptr);
    // Rate is count over lifespan, which has no finite value at lifespan 0, and the step is
    // enormous as well. The ordinary step that follows must not be held up by births left over
    // from it.
    system->update(1e30f);
    system->update(1.0f / 60.0f);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, MissingOrMalformedFilesGiveNoEmitter) {
    for (const char* file : {"no_such.plist", "broken.plist", "empty.plist"}) {
        // The log is cleared for each file, so the line found below comes from this attempt.
        harness.clearLog();
        EXPECT_EQ(ParticleSystem::create(file), nullptr) << file;
        EXPECT_TRUE(harness.hasLogLine(file)) << file;
    }
}

}  // namespace
}  // namespace eng
