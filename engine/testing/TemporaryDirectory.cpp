/*
 * Makes a uniquely named directory and deletes it when the object goes; an empty m_path marks a
 * failed creation and skips the deletion.
 */
#include "engine/testing/TemporaryDirectory.h"

#include <cstdlib>  // mkdtemp
#include <filesystem>
#include <system_error>

namespace eng {

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the X characters inside pattern itself.
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern + "/";
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code error;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
}

}  // namespace eng
