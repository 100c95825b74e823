// Layout documents (".csb"): parsed and built into a node tree.
#include "engine/ui/CSLoader.h"
#include "tests/fuzz/FuzzEngine.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startEngine();
    eng::CSLoader::createNodeFromText(std::string(reinterpret_cast<const char*>(data), size),
                                      "fuzz.csb");
    fuzz::endInput();
    return 0;
}
