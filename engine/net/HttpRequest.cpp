/*
 * Replaces the whole body on each call; with null data, sizeBytes is ignored.
 */
#include "engine/net/HttpRequest.h"

namespace eng {

void HttpRequest::setRequestData(const char* data, size_t sizeBytes) {
    if (data == nullptr) {
        m_data.clear();
        return;
    }
    m_data.assign(data, data + sizeBytes);
}

}  // namespace eng
