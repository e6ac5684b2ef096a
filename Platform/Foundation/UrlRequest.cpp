/*
 * Scans the answer's headers in list order, comparing lengths first so that strncasecmp stays
 * within both names.
 */
#include "Foundation/UrlRequest.h"

#include <strings.h>

namespace fnd {

std::string UrlResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    return {};
}

} // namespace fnd
