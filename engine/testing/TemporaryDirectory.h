#pragma once

#include <string>

namespace eng {

// A fresh directory under the system's temporary folder, removed with everything in it when
// the object goes away. Tests and benchmarks keep their files there.
class TemporaryDirectory {
public:
    // prefix names the directory ("gemwall-assets" gives /tmp/gemwall-assets-XXXXXX).
    explicit TemporaryDirectory(const std::string& prefix = "gemwall-test");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // The directory, ending with '/'; empty when none could be made.
    const std::string& path() const { return m_path; }
    bool isValid() const { return !m_path.empty(); }
    // A path inside the directory.
    std::string operator/(const std::string& relative) const { return m_path + relative; }

private:
    std::string m_path;
};

}  // namespace eng
