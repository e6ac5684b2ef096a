#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class EventLoop;
class MarketData;
class MarketService;
class SessionClock;
namespace trade {
struct Directory;
}

// One quote-list row of a security after `open` minutes of today, in the units the wire carries
// (lots, 万, hundredths and ten-thousandths).
struct ListRow {
    std::string code, name;
    int8_t bit { 2 }, type { 0 };
    int32_t lastclose { 0 }, open { 0 }, price { 0 }, high { 0 }, low { 0 }, amount { 0 };
    int16_t pid { 0 };
    int16_t unit { 100 };
    int32_t vol { 0 }, sellvol { 0 }, xs { 0 };
    int16_t ratio { 0 }, hs { 0 }, speedUp { 0 }, wb { 0 };
    int8_t notes { 0 };
    int32_t pe { 0 }, pb { 0 }, sellone { 0 }, buyone { 0 };
    int32_t zf7 { 0 }, hs7 { 0 }, zf30 { 0 }, hs30 { 0 };
    int16_t ddx { 0 }, ddy { 0 };
    int32_t ddz { 0 }, ddx60 { 0 }, ddy60 { 0 };
    int8_t redDays { 0 }, redRun { 0 };

    // Change against the previous close in ten-thousandths; the sort key of column 1.
    int32_t change() const;
    // The key of a sort column id of the quote-list model (1 change, 2 volume, 3 amount, 4 price,
    // 5-8 the 7- and 30-day values, 9 code, 10-16 the DDE values; 20-26 ratio, turnover,
    // amplitude, P/E, P/B, speed, imbalance); any other id sorts by code.
    int64_t key(int column) const;
};

// The list, product and search answers of the market server, as payloads.
class ListPayloads {
public:
    // The sector ranking's row id, and the member list ids of its sectors (4001 on).
    static constexpr int kSectorList = 105;
    static constexpr int kFirstMemberList = 4001;
    static constexpr int kTradesPerPage = 20;

    // At the clock's minute (1 to 301, see SessionClock): each security's day up to then.
    ListPayloads(const MarketData& market, int clock);

    // Indices of the securities of a list row id; empty for an unknown one.
    std::vector<size_t> members(int row) const;
    ListRow row(size_t index) const;
    std::vector<ListRow> sectorRows() const;

    // 2955: ranked lists, sector list, member lists (row id above 200).
    std::vector<uint8_t> stockList(int row, int mask, int column, int direction, int pos, int num,
                                   bool withDDE = true) const;
    // 2955 for the codes a client sends (106, 107): one row per code, in the order given.
    std::vector<uint8_t> codeList(int row, int mask, int total, const std::vector<std::string>& codes,
                                  bool withDDE = true) const;
    // 2955 with tag kind 2: code and name of each code.
    std::vector<uint8_t> names(int total, const std::vector<std::string>& codes) const;

    std::vector<uint8_t> categories() const;
    std::vector<uint8_t> productList(int classId, int column, int direction, int pos, int num) const;
    std::vector<uint8_t> staticData(size_t index) const;
    std::vector<uint8_t> dynamicData(size_t index) const;
    // pos < 0: the last -num (or num) trades.
    std::vector<uint8_t> trades(size_t index, int32_t pos, int16_t num) const;
    std::vector<uint8_t> minuteValues(size_t index, int from) const;
    std::vector<uint8_t> search(std::string_view text) const;
    // Minutes of the security's day open at the clock's minute.
    int openOf(size_t index) const;

private:
    void writeRow(std::vector<uint8_t>& out, const ListRow& r, int mask, bool sector) const;

    const MarketData& m_market;
    int m_clock;
};

// The sector list's code and name of the first sector whose words a stock's name holds.
struct SectorLabel {
    std::string_view code, name;
};
std::optional<SectorLabel> sectorOf(std::string_view stockName);

// The rights (bit N = right N) of a subscriber session.
using SessionRights = std::function<uint64_t(uint64_t session)>;
// Serves 2955, 2937 to 2943 and the key query (2000) as they stand on the clock. The DDE figures
// of the lists go only to sessions holding the DDE right (12); the others get zeros.
void addListAnswers(MarketService& service, const MarketData& market, std::shared_ptr<SessionClock> clock,
                    SessionRights rights);
void addListAnswers(MarketService& service, const MarketData& market, EventLoop& loop, SessionRights rights);
// 1001, 1902, 1903 and 1904 for the mobile numbers of the trade back office's directory (which
// must outlive the service); the brokers' first order-entry address is this simulator's trade port.
void addBrokerAnswers(MarketService& service, std::function<uint16_t()> tradePort, const trade::Directory& directory);

} // namespace sim
