#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class HttpClient;
class HttpResponse;

// One HTTP request: method, URL, header lines, raw body, a tag for log lines and the callback
// that receives the reply on the main thread. Created with new (one reference for the
// creator); HttpClient::send retains it until the reply has been delivered or dropped.
// Do not change a request after sending it: the client copies its fields at send time.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    // GET unless set.
    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    // Whole header lines, such as "Content-Type: application/json".
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    // The body sent with a POST, copied; a null data pointer clears it.
    void setRequestData(const char* data, size_t sizeBytes);
    const char* getRequestData() const { return m_data.data(); }
    size_t getRequestDataSize() const { return m_data.size(); }
    // A label for log lines and for the receiver; never sent.
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    void setResponseCallback(ResponseCallback callback) { m_callback = std::move(callback); }
    const ResponseCallback& getCallback() const { return m_callback; }

private:
    std::string m_url;
    Type m_type = Type::GET;
    std::vector<std::string> m_headers;
    std::vector<char> m_data;
    std::string m_tag;
    ResponseCallback m_callback;
};

}  // namespace eng
