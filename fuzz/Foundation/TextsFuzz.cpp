// Texts that come from the environment, the kernel or the user: proxy variables, routing tables,
// typed dates, the notice XML, and the character-boundary copy that every record buffer goes through.
#include "Foundation/Dates.h"
#include "Foundation/ProxySettings.h"
#include "Foundation/Reachability.h"
#include "Foundation/Text.h"
#include "Foundation/XmlParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)fnd::ProxySettings::parse(text, false);
    (void)fnd::ProxySettings::parse(text, true);
    (void)fnd::Reachability::flagsFromRouteTables(text, text);
    (void)fnd::Dates::parseYmd(text);
    char buffer[17];
    size_t capacity = size ? 1 + data[0] % sizeof buffer : 0;
    for (auto charset : { fnd::Charset::GB18030, fnd::Charset::UTF8 }) {
        std::memset(buffer, 0, sizeof buffer);
        size_t n = fnd::safeCopy(buffer, capacity, text, charset);
        if (capacity && (n >= capacity || buffer[n] != '\0'))
            __builtin_trap();
        (void)fnd::characterBoundary(text, size / 2, charset);
    }
    (void)fnd::gb18030ToUtf8(fnd::utf8ToGB18030(text));
    fnd::XmlParserDelegate ignoring;
    fnd::XmlParser parser(text);
    parser.setDelegate(&ignoring);
    (void)parser.parse();
    return 0;
}
