#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

#include <string>
#include <vector>

namespace eng {

// The reply to one HttpRequest, handed to the request's callback on the main thread. It keeps
// its request alive. Valid for the duration of the callback; retain it to keep it longer.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    // True only when the transfer completed and the server answered with a 2xx status. Any
    // other status counts as a failure (with "HTTP status <code>" as the error text), so a
    // caller that only checks this never parses an error page as a reply; the status and
    // body stay readable for callers that want them.
    bool isSucceed() const { return m_succeed; }
    // The HTTP status; 0 when no reply arrived (refused, timed out, aborted).
    long getResponseCode() const { return m_responseCode; }
    const std::vector<char>& getResponseData() const { return m_responseData; }
    // The raw header lines of the final reply, status line first, as received.
    const std::vector<char>& getResponseHeader() const { return m_responseHeader; }
    // The value of the first header named name (case-insensitive), trimmed; empty if absent.
    std::string getResponseHeaderValue(const std::string& name) const;
    // Why the request failed; empty on success.
    const char* getErrorBuffer() const { return m_errorBuffer.c_str(); }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseData(std::vector<char> data) { m_responseData = std::move(data); }
    void setResponseHeader(std::vector<char> header) { m_responseHeader = std::move(header); }
    void setErrorBuffer(std::string error) { m_errorBuffer = std::move(error); }

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_responseCode = 0;
    std::vector<char> m_responseData;
    std::vector<char> m_responseHeader;
    std::string m_errorBuffer;
};

}  // namespace eng
