// Scrambled resources, read the way the game reads them through its resolver: the first
// byte picks a complemented text table (".mpp", then loaded as base data) or a keyed
// picture (".lwm", then decoded); the rest is the stored file.
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "game/content/DataPool.h"
#include "game/content/ScrambledFileResolver.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::startEngine();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (files->getResolver() == nullptr)
        files->setResolver(std::make_unique<ScrambledFileResolver>());
    if (data[0] % 2 == 0) {
        fuzz::serveFile("basedata.mpp", data + 1, size - 1);
        DataPool::getInstance()->loadFromXml(files->getStringFromFile("basedata.mpp"), false);
        DataPool::destroyInstance();
    } else {
        fuzz::serveFile("picture.lwm", data + 1, size - 1);
        eng::Image image;
        image.initWithImageFile("picture.png");
    }
    return 0;
}
