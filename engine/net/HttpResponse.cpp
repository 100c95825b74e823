/*
 * Finds one header's value by scanning the raw header block line by line on each call.
 */
#include "engine/net/HttpResponse.h"

#include <strings.h>  // strncasecmp

#include <string_view>

namespace eng {

std::string HttpResponse::getResponseHeaderValue(const std::string& name) const {
    std::string_view all(m_responseHeader.data(), m_responseHeader.size());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        // The colon must directly follow the name, so "Content" does not match "Content-Type: x";
        // the length check keeps the index in range.
        if (line.size() <= name.size() || line[name.size()] != ':') continue;
        if (strncasecmp(line.data(), name.c_str(), name.size()) != 0) continue;
        std::string_view value = line.substr(name.size() + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        // Splitting at '\n' leaves the '\r' of a CRLF line ending on the value.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
            value.remove_suffix(1);
        }
        return std::string(value);
    }
    return {};
}

}  // namespace eng
