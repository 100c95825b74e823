#pragma once

#include "engine/assets/FileResolver.h"

// The reading rules of scrambled resources, installed into FileUtils at launch:
// - a text file missing under its name is read from its ".mpp" form when the name holds
//   ".json"; text read under a name holding ".mpp" is complemented back;
// - a missing ".png" or ".jpg" picture resolves to its ".lwm" form;
// - the bytes of a ".lwm" picture lose the picture key before they are decoded.
class ScrambledFileResolver : public eng::FileResolver {
public:
    std::string fallbackName(const std::string& name) override;
    bool readText(eng::FileUtils& files, const std::string& name, std::string& text) override;
    void restorePictureBytes(const std::string& fullPath, std::vector<uint8_t>& bytes) override;
};
