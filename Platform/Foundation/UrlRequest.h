#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnd {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What to fetch. Only http and https are spoken, also across redirects.
struct UrlRequest {
    std::string url;
    std::string method { "GET" };
    HeaderList headers;
    std::string body;
    double timeout { 60 };  // seconds for the whole transfer
    int cachePolicy { 0 };  // the protocol's default; nothing is cached here
    bool followRedirects { false };
    size_t maxBodyBytes { 16u << 20 };  // a longer answer fails rather than filling memory
};

// What came back. error is empty when an HTTP answer arrived (of any status).
struct UrlResponse {
    long status { 0 };
    HeaderList headers;
    std::string body;
    std::string error;
    // With error: the phone's URL error code (-1001 timed out, -1003 host not found, -1004
    // refused, -1002 unsupported URL, -1103 too large, -1 other).
    int errorCode { 0 };
    std::string url;  // after redirects

    bool ok() const { return error.empty(); }
    // The first header of that name, compared without case; empty when absent.
    std::string header(std::string_view name) const;
};

} // namespace fnd
