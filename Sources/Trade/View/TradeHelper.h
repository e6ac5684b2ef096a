#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns the codes of trade replies into the texts the trade screens show, masks accounts, cuts
// price texts and gives the date-range forms their dates. Dates are calendar dates in
// "Asia/Shanghai", whatever the machine's zone.
class TradeHelper {
public:
    using Code = std::optional<std::string_view>;
    using Text = std::optional<std::string>;

    static TradeHelper& Instance();

    // A code outside its table comes back as it came; a missing code gives a missing text.
    Text getEntrustType(Code code) const;
    Text getCancelCode(Code code) const;
    Text getTransferName(Code code) const;
    Text getTradeTypeCode(Code code) const;
    Text getCurrencyName(Code code) const;

    // [0] the codes a login may offer, [1] their texts, in the order given; others dropped.
    std::array<std::vector<std::string>, 2> getAccountSupport(const std::vector<std::string>& codes) const;

    // Keeps the first two and the last two characters.
    std::string maskAccount(Code account) const;
    // Cut after `digits` digits behind the first point; unchanged without a point or when shorter.
    Text trimPrice(Code price, int digits) const;
    // "20240207" -> "2024年02月07日"; a text shorter than eight characters comes back as it is.
    std::string flagDate(std::string_view yyyymmdd) const;
    // Midnight of that day, only for exactly eight digits naming a real day.
    std::optional<double> StringChangeDate(std::string_view yyyymmdd) const;
    std::string getBeginDate() const;  // 30 days ago
    std::string getEndDate() const;    // today

    // Seconds since 1970; the system clock when empty (tests set their own).
    void setNow(std::function<double()> now) { m_now = std::move(now); }

private:
    TradeHelper() = default;
    double now() const;

    std::function<double()> m_now;
};
