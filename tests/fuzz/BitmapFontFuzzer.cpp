// Bitmap fonts (".fnt" text form): the font read from the input sets a short text.
#include "engine/assets/BMFontConfiguration.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Label.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serveFile("font.fnt", data, size);
    if (eng::BMFontConfiguration* font = eng::BMFontConfiguration::create("font.fnt")) {
        // Includes control codes and characters the font may not define.
        for (uint32_t codepoint = 0; codepoint < 128; ++codepoint) {
            font->getCharacter(codepoint);
            font->getKerningAmount(codepoint, 'A');
        }
        // The line break and the width limit of 120 exercise both ways of splitting lines.
        eng::Label::createWithBMFont("font.fnt", "Combo 12\nx3", eng::TextHAlignment::CENTER,
                                     120.0f);
    }
    // Every input uses the same file name, so a cached font would hide the next one.
    eng::BMFontConfiguration::clearCache();
    fuzz::endInput();
    // Runs after the pool is drained, when released objects no longer hold textures.
    eng::TextureCache::getInstance()->removeUnusedTextures();
    return 0;
}
