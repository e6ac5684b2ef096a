#pragma once

#include "Foundation/UrlRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class WebView;

// A failed navigation as the phone reports it: "NSURLErrorDomain" with the URL error codes
// (-999 cancelled, -1001 timed out, -1003 host not found, -1004 refused, …) or
// "WebKitErrorDomain" 102 for a navigation the delegate refused.
struct WebError {
    std::string domain;
    int code { 0 };
    std::string description;
};

extern const char* const kURLErrorDomain;
extern const char* const kWebKitErrorDomain;

// One hop of a page load: no redirect is followed here, the web view asks its delegate first.
struct WebResponse {
    long status { 0 };
    std::string location;     // the Location header of a redirect
    std::string contentType;
    std::string body;
    std::optional<WebError> error;
};

// How web views fetch pages: the URL loader in the program, a fake in tests. Completions run
// on the main loop, never after cancel.
class WebBackend {
public:
    using Completion = std::function<void(const WebResponse&)>;
    using FetchId = uint64_t;

    virtual ~WebBackend() = default;
    virtual FetchId fetch(const fnd::UrlRequest& request, WebView& requester, Completion completion) = 0;
    virtual void cancel(FetchId id) = 0;

    // The backend of every web view: the URL loader unless a test installed another (null
    // puts the URL loader back).
    static std::shared_ptr<WebBackend> shared();
    static void setShared(std::shared_ptr<WebBackend> backend);
};

} // namespace ui
