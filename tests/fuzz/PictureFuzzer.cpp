// Pictures: PNG and JPEG bytes decoded into RGBA.
#include "engine/assets/Image.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    eng::Image image;
    image.initWithImageData(data, size);
    return 0;
}
