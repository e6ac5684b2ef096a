/*
 * Feeds hand-built answer packets to the dispatcher and checks the lines it logs for them. logOf
 * captures what one dispatch writes to stderr, and inOrder looks for the expected lines in it. The
 * request tag, the datatype and the row field of the list header select the branch, so the
 * payloads hold zeros apart from that row.
 */
#include "ListsFixture.h"

#include "Core/Log.h"

#include <algorithm>
#include <sstream>

namespace {

using DispatchLog = ListsTest;

// The system log lines written while the packet is dispatched.
std::vector<std::string> logOf(DataEngine& engine, const Bytes& packet)
{
    base::log::setSystemEnabled(true);
    testing::internal::CaptureStderr();
    engine.procResponse(packet.data(), int(packet.size()), nullptr);
    const std::string out = testing::internal::GetCapturedStderr();
    base::log::setSystemEnabled(false);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// True when the expected lines appear in this order (other lines may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    // The search resumes behind the last match, so one line cannot serve two expectations: for
    // lines a, b and expected b, a, the b at index 1 leaves nothing to search and the result is
    // false. Lines must be equal as a whole.
    auto at = lines.begin();
    for (const std::string& want : expected) {
        at = std::find(at, lines.end(), want);
        if (at == lines.end())
            return false;
        ++at;
    }
    return true;
}

Bytes listHeader(int row, int count = 0)
{
    Bytes b;
    put16(b, row);
    put16(b, 0);  // mask
    put16(b, count);
    put16(b, 0);  // rows
    return b;
}

Bytes selStockResult()
{
    Bytes b;
    put8(b, 0);
    put16(b, 0);
    return b;
}

TEST_F(DispatchLog, EachAnswerNamesItself)
{
    engine->parentPlantItemIndex = -1;
    const Bytes trades { 0, 0, 0, 0, 0, 0, 0 };
    struct Case {
        const char* what;
        Bytes packet;
        std::vector<std::string> lines;
    };
    // The top two bits of a tag are the kind, the low six the request id: 0x7B is kind 1 of 0x3B,
    // 0x45 is kind 1 of id 5. So row 107 is parsed as quotes under 0x7B and as names under 0xBB.
    const Case cases[] = {
        { "ordinary list", answer(0x3B, 2955, listHeader(11)), { "行情列表 tagtype:0", "--解析行情列表--" } },
        { "member list", answer(0x3B, 2955, listHeader(201)), { "行情列表 tagtype:0", "--解析板块列表--" } },
        { "first watch page", answer(0x7B, 2955, listHeader(107)), { "行情列表 tagtype:1", "--解析行情列表--" } },
        { "later history page", answer(0xFB, 2955, listHeader(106)), { "行情列表 tagtype:3", "--解析行情列表--" } },
        { "watch-list names", answer(0xBB, 2955, listHeader(107)), { "行情列表 tagtype:2", "--解析自选股名称集--" } },
        { "server watch list by mobile", answer(0x3B, 2911, selStockResult()), { "--手机号码存取自选股--" } },
        { "server watch list by name", answer(0x3B, 2912, selStockResult()), { "--用户名字存取自选股--" } },
        // Request id 5 is not the current one (0x3B).
        { "stale trades", answer(0x05, 2941, trades), { "--忽略证券分时成交数据--" } },
        { "stale minutes", answer(0x05, 2942, trades), { "--忽略分钟走势数据--" } },
        { "stale minute increment", answer(0x45, 2942, trades), { "--忽略证券增量分钟线--" } },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = logOf(*engine, c.packet);
        std::string all;
        for (const std::string& line : lines)
            all += line + " | ";
        EXPECT_TRUE(inOrder(lines, c.lines)) << c.what << ": " << all;
    }
}

} // namespace
