#include "Foundation/Url.h"

#include <algorithm>
#include <cctype>

namespace fnd {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

size_t schemeLength(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

std::string removeDotSegments(std::string_view input)
{
    std::string out;
    while (!input.empty()) {
        if (input.starts_with("../"))
            input.remove_prefix(3);
        else if (input.starts_with("./"))
            input.remove_prefix(2);
        else if (input.starts_with("/./"))
            input.remove_prefix(2);
        else if (input == "/.")
            input = "/";
        else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            size_t next = input.find('/', 1);
            if (next == std::string_view::npos)
                next = input.size();
            out.append(input.substr(0, next));
            input.remove_prefix(next);
        }
    }
    return out;
}

std::string merge(const Url& base, const std::string& refPath)
{
    if (base.hasAuthority && base.path.empty())
        return "/" + refPath;
    size_t slash = base.path.rfind('/');
    return slash == std::string::npos ? refPath : base.path.substr(0, slash + 1) + refPath;
}

} // namespace

Url Url::parse(std::string_view text)
{
    Url url;
    // Outside spaces and line breaks are no part of an address in an attribute.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (size_t n = schemeLength(text)) {
        url.scheme = lower(text.substr(0, n));
        text.remove_prefix(n + 1);
    }
    if (size_t hash = text.find('#'); hash != std::string_view::npos) {
        url.hasFragment = true;
        url.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (size_t mark = text.find('?'); mark != std::string_view::npos) {
        url.hasQuery = true;
        url.query = text.substr(mark + 1);
        text = text.substr(0, mark);
    }
    if (text.starts_with("//")) {
        url.hasAuthority = true;
        text.remove_prefix(2);
        size_t slash = text.find('/');
        url.authority = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view {} : text.substr(slash);
    }
    url.path = text;
    return url;
}

Url Url::resolve(const Url& base, const Url& ref)
{
    Url t = resolveParts(base, ref);
    // "http://host" is the server's root page.
    if (t.isHttp() && t.hasAuthority && t.path.empty())
        t.path.push_back('/');
    return t;
}

Url Url::resolveParts(const Url& base, const Url& ref)
{
    Url t;
    if (ref.isAbsolute()) {
        t = ref;
        t.path = removeDotSegments(ref.path);
        return t;
    }
    t.scheme = base.scheme;
    t.hasFragment = ref.hasFragment;
    t.fragment = ref.fragment;
    if (ref.hasAuthority) {
        t.hasAuthority = true;
        t.authority = ref.authority;
        t.path = removeDotSegments(ref.path);
        t.hasQuery = ref.hasQuery;
        t.query = ref.query;
        return t;
    }
    t.hasAuthority = base.hasAuthority;
    t.authority = base.authority;
    if (ref.path.empty()) {
        t.path = base.path;
        t.hasQuery = ref.hasQuery || base.hasQuery;
        t.query = ref.hasQuery ? ref.query : base.query;
        return t;
    }
    t.path = removeDotSegments(ref.path.front() == '/' ? ref.path : merge(base, ref.path));
    t.hasQuery = ref.hasQuery;
    t.query = ref.query;
    return t;
}

std::string Url::resolve(std::string_view base, std::string_view ref)
{
    return resolve(parse(base), parse(ref)).toString();
}

std::string Url::host() const
{
    std::string_view a = authority;
    if (size_t at = a.rfind('@'); at != std::string_view::npos)
        a.remove_prefix(at + 1);
    if (a.starts_with('[')) {
        size_t close = a.find(']');
        return lower(a.substr(0, close == std::string_view::npos ? a.size() : close + 1));
    }
    return lower(a.substr(0, a.find(':')));
}

std::string Url::toString() const
{
    std::string out = withoutFragment();
    if (hasFragment)
        out += "#" + fragment;
    return out;
}

std::string Url::withoutFragment() const
{
    std::string out;
    if (!scheme.empty())
        out += scheme + ":";
    if (hasAuthority)
        out += "//" + authority;
    out += path;
    if (hasQuery)
        out += "?" + query;
    return out;
}

} // namespace fnd
