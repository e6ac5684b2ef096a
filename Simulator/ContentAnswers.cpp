/*
 * Registers the handlers that answer a client's requests for index quotes, an advert picture,
 * notices and other texts. Each handler builds its payload and passes it to
 * MarketService::answer() with the request it belongs to. Only the index quotes depend on the
 * market data and the session clock; the rest is fixed or derived from the request. The advert and
 * the interface texts are left out of the answer when the request shows that the client already
 * holds them, by id for the one and by check value for the other.
 */
#include "Simulator/ContentAnswers.h"

#include "Foundation/ByteReader.h"
#include "Foundation/ByteWriter.h"
#include "Simulator/EventLoop.h"
#include "Simulator/MarketData.h"
#include "Simulator/MarketService.h"
#include "Simulator/MarketTypes.h"
#include "Simulator/QuoteAnswers.h"
#include "Simulator/SimLog.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

namespace sim {

namespace content {

// Kind 1 selects the stock pool text; any other value gets the welcome text, so an unknown kind
// still has an answer.
std::string uiText(int kind)
{
    // One paragraph, a blank after "<p>" and before "</p>": the client drops one character there.
    if (kind == 1)
        return "<card title=\"股票池说明\"><p> 股票池由研究团队每日维护，个股入池时间和入池价格随池给出。<br/>"
               "入市有风险，入池个股仅供参考，不构成投资建议。<br/>新股入池时可收到短信提醒，请在设置中开启。 </p></card>";
    return "<card title=\"欢迎使用\"><p> 本系统行情数据由模拟服务器提供，仅供测试。<br/>"
           "交易时间：9:30-11:30，13:00-15:00。 </p></card>";
}

uint16_t checkValue(const std::string& text)
{
    // CRC-16/CCITT-FALSE; 0 is kept for "send me the text".
    uint16_t crc = 0xFFFF;
    for (unsigned char c : text) {
        // The byte enters at the top of the register and is shifted out most significant bit
        // first: for 'A' (0x41) this turns the starting 0xFFFF into 0xBEFF before the eight
        // shifts.
        crc ^= uint16_t(c << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    // Mapping 0 to 1 means a request that gives 0 as its held value can never match, and so gets
    // the text.
    return crc == 0 ? 1 : crc;
}

std::string noticeDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wml>\n"
           "<tlt t=\"1\" s=\"1\" c=\"FFCC00\">欢迎使用手机证券，行情由模拟服务器提供。</tlt>\n"
           "<tlt c=\"FF3333\">今日沪深两市正常交易，请注意投资风险。</tlt>\n"
           "<tlt c=\"66CCFF\">股票池每日更新，订阅用户可查看入池个股。</tlt>\n"
           "</wml>\n";
}

namespace {

void chunk(fnd::ByteWriter& out, const char* type, const std::vector<uint8_t>& data)
{
    out.u32be(uint32_t(data.size()));
    // Taken after the length field, because a PNG chunk's CRC covers the type and the data but not
    // the length. The 13-byte IHDR has length 13 and a CRC over 17 bytes; IEND has length 0 and a
    // CRC over its 4 type bytes.
    const size_t start = out.size();
    out.bytes(type, 4);
    out.bytes(data.data(), data.size());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    out.u32be(uint32_t(crc));
}

} // namespace

std::vector<uint8_t> advertPng(int width, int height)
{
    // PNG does not allow a zero width or height, and the upper bound keeps the raw rows to at most
    // 2048 * (1 + 2048 * 3) = 12,584,960 bytes.
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    // Rows of filter byte 0 and RGB pixels: a red-to-gold gradient with a dark band and a
    // row of light blocks standing in for the slogan.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (1 + size_t(width) * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // Multiplying before dividing keeps the gradient in integers: at x 50 of width 100,
            // red is 200 + 27 = 227 and green 30 + 75 = 105. As x stays below width, red never
            // passes 255.
            uint8_t r = uint8_t(200 + 55 * x / width);
            uint8_t g = uint8_t(30 + 150 * x / width);
            uint8_t b = uint8_t(40);
            if (y > height * 2 / 3) {
                r = uint8_t(r / 3);
                g = uint8_t(g / 3);
                b = uint8_t(60);
            }
            // Every other 12-pixel column within the middle three quarters: at width 96 the blocks
            // cover x 24 to 35, 48 to 59 and 72 to 83.
            const bool block = y > height / 4 && y < height / 2 && (x / 12) % 2 == 0 && x > width / 8
                && x < width * 7 / 8;
            if (block)
                r = g = b = 250;
            raw.push_back(r);
            raw.push_back(g);
            raw.push_back(b);
        }
    }
    // compressBound() gives the worst case, so the buffer cannot be too small. compress2() then
    // replaces packedSize with the real length, to which the buffer is cut. A failure yields an
    // empty vector instead of a broken picture.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);

    fnd::ByteWriter out(packed.size() + 64);
    static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    out.bytes(signature, sizeof signature);
    fnd::ByteWriter header;
    header.u32be(uint32_t(width));
    header.u32be(uint32_t(height));
    header.u8(8);  // bit depth
    header.u8(2);  // RGB
    // Compression method 0 (deflate), filter method 0 and no interlacing, which is what the single
    // zlib stream of plain rows above needs.
    header.u8(0);
    header.u8(0);
    header.u8(0);
    chunk(out, "IHDR", header.buffer());
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out.take();
}

} // namespace content

namespace {

constexpr int kIndexDecimals = 2;

// The summary names the two market indices by their short names, which the client's ticker
// matches by their first character.
std::string_view summaryName(const Security& s)
{
    if (s.code == "SH000001")
        return "沪指";
    if (s.code == "SZ399001")
        return "深指";
    return s.name;
}

struct ContentState {
    std::vector<uint8_t> advert;
};

// Sums the first `open` minutes, stopping at the end of the list; with `open` at 0 the sum is 0.
int64_t amountUntil(const MarketData& market, size_t index, int open)
{
    int64_t amount = 0;
    const auto& minutes = market.minutes(index);
    for (int m = 0; m < open && m < int(minutes.size()); ++m)
        amount += minutes[size_t(m)].amount;
    return amount;
}

std::vector<uint8_t> indexQuotes(const MarketData& market, int open)
{
    fnd::ByteWriter w(256);
    const size_t countAt = w.size();
    // Holds the place of the count, which is known only after the loop has skipped other kinds and
    // foreign indices; patch16() fills it in.
    w.i16(0);
    int16_t n = 0;
    for (size_t i = 0; i < market.size(); ++i) {
        const Security& s = market.security(i);
        if (s.kind != SecurityKind::Index || !isDomestic(s.code))
            continue;
        const auto& minutes = market.minutes(i);
        // `open` counts minutes, so the latest is at open - 1. At 0 the first minute's price is
        // used, and past the end of the list the last one.
        const int32_t last = minutes[size_t(std::clamp(open, 1, int(minutes.size())) - 1)].price;
        w.str(summaryName(s));
        w.i8(int8_t(kIndexDecimals));
        w.i32(last);
        w.i32(s.prevClose);
        // Sent in units of ten thousand, so 250,000,000 goes out as 25,000, and capped so that a
        // huge sum cannot wrap in the 32-bit field.
        w.i32(int32_t(std::min<int64_t>(amountUntil(market, i, open) / 10000, INT32_MAX)));
        ++n;
    }
    w.patch16(countAt, uint16_t(n));
    return w.take();
}

} // namespace

void addContentAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock)
{
    using Request = MarketService::Request;
    auto state = std::make_shared<ContentState>();
    // Drawn and compressed once at registration; the handler shares ownership of the state, so it
    // outlives this function.
    state->advert = content::advertPng();

    // The market is held by reference and must outlive the service's use of this handler, while
    // the clock is kept alive by the shared pointer.
    service.handle(datatype::kIndexQuotes, [&market, clock](Connection& c, const Request& q) {
        auto payload = indexQuotes(market, clock->minutesOpen());
        MarketService::answer(c, q, payload);
    });
    service.handle(datatype::kImageAdvert, [state](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        // A payload too short for an id makes r.ok() false and counts as holding nothing, so the
        // picture is sent.
        const int32_t held = r.i32();
        fnd::ByteWriter w(state->advert.size() + 6);
        w.i32(content::kAdvertId);
        // A client holding this advert gets the id alone.
        const bool send = !r.ok() || held != content::kAdvertId;
        w.i16(send ? int16_t(state->advert.size()) : 0);
        if (send)
            w.bytes(state->advert.data(), state->advert.size());
        MarketService::answer(c, q, w.buffer());
    });
    service.handle(datatype::kScrollTexts, [](Connection& c, const Request& q) {
        fnd::ByteWriter w(128);
        w.i16(2);
        w.i8(0);
        w.str("沪深两市今日正常交易。");
        w.i8(1);
        w.str("模拟服务器: 数据仅供测试。");
        MarketService::answer(c, q, w.buffer());
    });
    service.handle(datatype::kHomePage, [](Connection& c, const Request& q) {
        const std::string_view text = "今日要闻: 模拟市场运行平稳，成交温和。";
        // The text goes out as bare bytes and not through a writer's str(), so the payload is the
        // text and nothing else.
        MarketService::answer(c, q, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    });
    service.handle(datatype::kScrollNotice, [](Connection& c, const Request& q) {
        const std::string doc = content::noticeDocument();
        MarketService::answer(c, q, std::span(reinterpret_cast<const uint8_t*>(doc.data()), doc.size()));
    });
    service.handle(datatype::kBulletin, [](Connection& c, const Request& q) {
        fnd::ByteWriter w(128);
        w.i32(content::kBulletinId);
        w.str("系统公告: 本周六凌晨系统维护，期间暂停服务。");
        MarketService::answer(c, q, w.buffer());
    });
    service.handle(datatype::kPromptTexts, [](Connection& c, const Request& q) {
        fnd::ByteWriter w(128);
        // The count must match the number of entries written by the loop, which are numbered from
        // 1.
        w.i16(3);
        const char* texts[] = { "请先绑定手机号码。", "Level-2 行情需订阅后使用。", "网络不稳定时请稍后重试。" };
        for (int i = 0; i < 3; ++i) {
            w.i8(int8_t(i + 1));
            w.str(texts[i]);
        }
        MarketService::answer(c, q, w.buffer());
    });
    service.handle(datatype::kLoginId, [](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        // Read only to get past the leading byte to the name.
        r.u8();
        std::string name = r.str();
        // The login id of a name is a stable number derived from it.
        uint32_t id = 7000;
        for (unsigned char ch : name)
            id = id * 31 + ch;
        fnd::ByteWriter w(64);
        w.str(r.ok() && !name.empty() ? "13800138000" : "");
        // The result lies between 100000 and 999999: for the name "a", 7000 * 31 + 97 = 217097
        // gives 317097. Unsigned wrap-around on long names is harmless, but two names can share an
        // id. An empty or unreadable name gets an empty string and 0.
        w.i32(r.ok() && !name.empty() ? int32_t(id % 900000 + 100000) : 0);
        MarketService::answer(c, q, w.buffer());
    });
    service.handle(datatype::kUiTexts, [](Connection& c, const Request& q) {
        fnd::ByteReader r(q.payload.data(), q.payload.size());
        const uint16_t kind = r.u16();
        const uint16_t held = r.u16();
        // A request too short for both fields gets the text of kind 0, and gets it in full, since
        // the match below also requires r.ok().
        const std::string text = content::uiText(r.ok() ? kind : 0);
        const uint16_t crc = content::checkValue(text);
        // The client holds these texts already: nothing to send.
        if (r.ok() && held == crc) {
            MarketService::answer(c, q, {});
            return;
        }
        fnd::ByteWriter w(text.size() + 4);
        w.u16(crc);
        w.str(text);
        MarketService::answer(c, q, w.buffer());
    });
}

void addContentAnswers(MarketService& service, const MarketData& market, EventLoop& loop)
{
    // The clock reads the time through a reference to the loop, so the loop must outlive the index
    // quotes handler that keeps this clock.
    addContentAnswers(service, market, std::make_shared<SessionClock>([&loop] { return loop.now(); }, SessionClock::kStartMinutes, SessionClock::kSecondsPerMinute, market.tradingDay()));
}

} // namespace sim
