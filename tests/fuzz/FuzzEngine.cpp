#include "tests/fuzz/FuzzEngine.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/testing/EngineHarness.h"
#include "engine/testing/TemporaryDirectory.h"

#include <cstdio>
#include <cstdlib>  // getenv for GEMWALL_FUZZ_LOG
#include <fstream>
#include <memory>

namespace fuzz {

namespace {

struct FuzzWorld {
    eng::EngineHarness harness;
    eng::TemporaryDirectory resources{"gemwall-fuzz"};
};

std::unique_ptr<FuzzWorld>& world() {
    static std::unique_ptr<FuzzWorld> instance;
    return instance;
}

}  // namespace

void startEngine() {
    if (world()) return;
    world() = std::make_unique<FuzzWorld>();
    eng::FileUtils::getInstance()->setResourceRoot(world()->resources.path());
    // The harness keeps every line in memory and prints it; a fuzzing run sees millions.
    if (std::getenv("GEMWALL_FUZZ_LOG") != nullptr) {
        eng::setLogSink(
            [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    } else {
        eng::setLogSink([](const std::string&) {});
    }
    // Torn down before the static objects of the engine go away.
    std::atexit([] { world().reset(); });
}

std::string serveFile(const std::string& fileName, const uint8_t* data, size_t size) {
    startEngine();
    const std::string path = world()->resources / fileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void endInput() {
    eng::AutoreleasePool::getInstance()->clear();
}

}  // namespace fuzz
