#pragma once

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/testing/TemporaryDirectory.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace eng::testing_assets {

using TempDir = eng::TemporaryDirectory;

// Writes bytes to path, creating the folders on the way.
inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects engine log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogCapture() { setLogSink({}); }

    // How many lines contain text.
    int count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        int found = 0;
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) ++found;
        }
        return found;
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines.size();
    }
    // Every line, one a line, for failure messages.
    std::string text() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string all;
        for (const std::string& line : m_lines) all += line + "\n";
        return all;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A widthPx x heightPx PNG whose every pixel is (r, g, b, a).
inline std::vector<uint8_t> solidPng(int widthPx, int heightPx, uint8_t r, uint8_t g, uint8_t b,
                                     uint8_t a = 255) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < widthPx * heightPx; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    Image image;
    image.initWithRawData(widthPx, heightPx, std::move(rgba));
    return image.encodePng();
}

}  // namespace eng::testing_assets
