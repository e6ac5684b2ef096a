#pragma once

#include <string>
#include <string_view>

namespace fnd {

// A URL split into its parts (RFC 3986), for resolving the links of a page against its address.
// Parsing never fails: text without a scheme is a relative reference.
struct Url {
    std::string scheme;  // lower case, without ':'; empty for a relative reference
    bool hasAuthority { false };
    std::string authority;
    std::string path;
    bool hasQuery { false };
    std::string query;
    bool hasFragment { false };
    std::string fragment;

    static Url parse(std::string_view text);
    // ref against base (an absolute URL); the fragment of ref is kept.
    static Url resolve(const Url& base, const Url& ref);
    static std::string resolve(std::string_view base, std::string_view ref);

    bool isAbsolute() const { return !scheme.empty(); }
    bool isHttp() const { return scheme == "http" || scheme == "https"; }
    // The host without user information or port, lower case.
    std::string host() const;
    std::string toString() const;
    std::string withoutFragment() const;

private:
    static Url resolveParts(const Url& base, const Url& ref);
};

} // namespace fnd
