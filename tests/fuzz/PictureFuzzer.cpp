// Pictures: PNG and JPEG bytes decoded into RGBA.
#include "engine/assets/Image.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    eng::Image image;
    // A picture read from bytes keeps them; its pixels are decoded on the first read.
    if (image.initWithImageData(data, size)) image.decode();
    return 0;
}
