#include "Market/ViewController/StockPoolViewController.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The risk notice's title and body taken out of a user-interface text from the server: any text
// gives parts no longer than itself, each a piece of it with the line breaks taken out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string title, body;
    if (StockPoolViewController::parseWMLData(text, title, body)) {
        if (title.size() + body.size() > text.size())
            __builtin_trap();
        if (title.find("<br/>") != std::string::npos && text.find("<br/>") == std::string::npos)
            __builtin_trap();
    }
    return 0;
}
