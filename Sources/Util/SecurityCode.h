#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A security code as the market names it: a two-letter market prefix and the code proper
// ("SH600000"). The helpers every chart screen needs to split it, to carry it in a request and to
// build a news-server address from it.
class SecurityCode {
public:
    SecurityCode() = delete;

    static constexpr size_t kPrefixLength = 2;
    // A request's code buffer holds 127 bytes and the terminating zero.
    static constexpr size_t kMaxBytes = 127;
    static constexpr size_t kMostPathDigits = 12;
    static constexpr size_t kMostLinkDigits = 30;

    // The two-letter prefix and the rest; both "" for a code shorter than its prefix.
    static std::string_view market(std::string_view code);
    static std::string_view withoutMarket(std::string_view code);
    // The code as a title shows it: without its prefix when that names a market ("SH600000"
    // shows "600000", "KHHSI" "HSI", "FXUSDCNY" "USDCNY"), whole when it does not (a contract listed as "IF2612"
    // would otherwise show as "2612"), and whole when nothing follows the prefix ("SH"). Every list
    // row, title and history row shows a code this way.
    static std::string_view shown(std::string_view code);

    // A code fits a request as it stands; a longer one is refused, never cut (a cut code names
    // another security).
    static bool fitsRequest(std::string_view code);

    // A code a browser link may carry: two capital letters, then 1 to 30 letters or digits.
    static bool isLinkCode(std::string_view code);

    // The code as two address segments: upper-cased, two letters then 1 to 12 letters or digits,
    // each percent-encoded; none for anything else, so no address is built from it.
    struct PathSegments {
        std::string market, code;
    };
    static std::optional<PathSegments> pathSegments(std::string_view code);

    // head + market + "/" + code + tail, or none for a code that gives no segments.
    static std::optional<std::string> stockPath(std::string_view head, std::string_view code, std::string_view tail);
};
