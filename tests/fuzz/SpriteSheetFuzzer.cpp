// Sprite-sheet property lists: frames registered from the input, looked up and removed.
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serveFile("sheet.plist", data, size);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Lookup and removal run only for a sheet that was accepted.
    if (frames->addSpriteFramesWithFile("sheet.plist")) {
        frames->getSpriteFrameByName("a.png");
        frames->removeSpriteFramesFromFile("sheet.plist");
    }
    // The order matters: the cache and the pool let go of their frames first, so that the textures
    // behind them count as unused below.
    eng::SpriteFrameCache::destroyInstance();
    fuzz::endInput();
    eng::TextureCache::getInstance()->removeUnusedTextures();
    return 0;
}
