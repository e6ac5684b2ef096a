// Saved files nested as deep as a damaged disk can make them: the input is a small program that
// builds an XML or binary property list (runs of thousands of open containers, keys, texts,
// closes, cuts), which then goes through the property-list reader and, as the watch list or the
// settings file, through the engine's start. No crash, no unbounded recursion, the lists within
// their limits.
#include "Foundation/ByteReader.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Market/DataProvider/DataEngine.h"
#include "fuzz/Persistence/ScratchDocuments.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& folder()
{
    return scratchDocuments("/tmp/qel-fuzz-nesting-XXXXXX");
}

std::string xmlFrom(fnd::ByteReader& r)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    std::vector<const char*> open;
    while (r.ok() && r.remaining() > 0 && xml.size() < (4u << 20)) {
        const uint8_t op = r.u8();
        switch (op % 8) {
        case 0:
        case 1: {  // a run of containers, up to a quarter of a million
            const uint32_t run = (uint32_t(r.u8()) << 10) | (uint32_t(r.u8()) << 2);
            const bool dict = op % 8 == 1;
            for (uint32_t k = 0; k < run && xml.size() < (4u << 20); ++k) {
                xml += dict ? "<dict><key>k</key>" : "<array>";
                open.push_back(dict ? "</dict>" : "</array>");
            }
            break;
        }
        case 2:
            xml += "<string>SH" + std::to_string(600000 + r.u8()) + "</string>";
            break;
        case 3:
            if (!open.empty()) {
                xml += open.back();
                open.pop_back();
            }
            break;
        case 4:  // everything closed
            while (!open.empty()) {
                xml += open.back();
                open.pop_back();
            }
            break;
        case 5:
            xml += "<!-- <array> --><![CDATA[<dict>]]>";
            break;
        case 6:
            xml += std::string(r.take(r.u8() % 16));
            break;
        default:
            xml += "<integer>" + std::to_string(r.u8()) + "</integer>";
            break;
        }
    }
    if (r.u8() % 2)
        xml.resize(xml.size() / 2);  // cut
    return xml;
}

// Object i holds the next `width` objects' first, so depth and sharing both come from the input.
std::string binaryFrom(fnd::ByteReader& r)
{
    const uint32_t count = 1 + ((uint32_t(r.u8()) << 8) | r.u8()) * 4;
    const uint32_t width = 1 + r.u8() % 3;
    const uint8_t loopAt = r.u8();
    std::string out = "bplist00";
    auto be = [&out](uint64_t v, int size) {
        for (int k = size - 1; k >= 0; --k)
            out.push_back(char((v >> (8 * k)) & 0xFF));
    };
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < count; ++i) {
        offsets.push_back(uint32_t(out.size()));
        if (i + 1 == count) {
            out += "\x51x";
            break;
        }
        out.push_back(char(0xA0 | width));
        for (uint32_t w = 0; w < width; ++w)
            be(loopAt && i == count / 2 && w == 0 ? i - loopAt % (i + 1) : std::min(i + 1 + w, count - 1), 4);
    }
    const uint64_t table = out.size();
    for (uint32_t offset : offsets)
        be(offset, 4);
    out += std::string(6, '\0');
    out.push_back(4);
    out.push_back(4);
    be(count, 8);
    be(0, 8);
    be(table, 8);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = folder();
    if (size < 2)
        return 0;
    fnd::ByteReader r(data + 1, size - 1);
    const std::string bytes = data[0] & 1 ? binaryFrom(r) : xmlFrom(r);
    fnd::plist::Value::fromMemory(bytes);

    static TradeUserData trade;  // outlives the engine, whose teardown saves
    static DataEngine engine;
    engine.tradeUserData = &trade;
    trade = TradeUserData {};
    const std::string name = data[0] & 2 ? "user.plist" : engine.QSSX + "selfselfile.stk";
    fnd::writeData(dir + "/" + name, bytes);
    engine.loadUserData();
    if (engine.selfselstocklist.empty() || engine.selfselstocklist.size() > 101)
        std::abort();
    // Damaged files are kept aside: the folder is emptied for the next input.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        ::unlink(entry.path().c_str());
    return 0;
}
