#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

// The customer's fund accounts as the fund forms keep them from the last account list (12093):
// four index-aligned lists in reply order.
struct FundsLists {
    std::vector<std::string> Array1017; // account number
    std::vector<std::string> Array1028; // currency code
    std::vector<std::string> Array1078; // available funds, as sent
    std::vector<std::string> Array1187; // account name

    static FundsLists fromReply();

    size_t size() const { return Array1017.size(); }
    // The default account: the first whose currency code is exactly "0"; none without one.
    std::optional<size_t> firstRenminbi() const;
    // "name(number)".
    std::string label(size_t row) const;
    // The available funds of every other account of the row's currency, summed exactly and
    // written with three decimals; none when a sum cannot be written exactly.
    std::optional<std::string> collectable(size_t row) const;
};

// Exact decimal sums of amount texts: each text counts by its leading decimal number (blanks,
// a sign, digits, a point and digits; 0 when it has none), rounded half away from zero to three
// decimals only when written.
class DecimalSum {
public:
    // False when the text's number is too large to be added exactly.
    bool add(std::string_view text);
    std::string text3() const;

private:
    // Units of 10^-18.
    __int128 m_units { 0 };
};

} // namespace wt
