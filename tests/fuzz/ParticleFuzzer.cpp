// Particle emitter property lists: an emitter made from the input runs, restarts and stops.
#include "engine/assets/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serveFile("fx.plist", data, size);
    if (eng::ParticleSystem* system = eng::ParticleSystem::create("fx.plist")) {
        for (int frame = 0; frame < 20; ++frame) system->update(1.0f / 60.0f);
        system->resetSystem();
        system->update(0.5f);
        system->stopSystem();
        system->update(1.0f / 60.0f);
    }
    fuzz::endInput();
    eng::TextureCache::getInstance()->removeUnusedTextures();
    return 0;
}
