#include "Market/ViewController/BroPageController.h"
#include "Util/SecurityCode.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The parts of the link decision that read a page's link text: the feature link's target and the
// security code a chart link carries. Any text: an answer in bounds, a code only of the grammar.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string link(reinterpret_cast<const char*>(data), size);
    for (const char* mark : { "/l=1024&", "/l=8192&" }) {
        const std::string target = BroPageController::convertMarkURL(link, mark);
        if (target.size() > link.size() + 1)
            __builtin_trap();
    }
    if (SecurityCode::isLinkCode(link)) {
        if (link.size() < 3 || link.size() > 32 || link.find('/') != std::string::npos || link.find('.') != std::string::npos)
            __builtin_trap();
    }
    if (const auto path = SecurityCode::stockPath("/", link, "/")) {
        if (path->size() != link.size() + 3 || path->find_first_of("%.?#") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
