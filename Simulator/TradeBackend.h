#pragma once

#include "Simulator/Random.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

// The trade back end behind qel-sim's trade service: test accounts bound to mobile numbers,
// shareholder accounts on both exchanges, regions and branches, logins with session tokens and
// password changes. Answers reply texts (SOH separated) for request texts; empty for a
// function it does not serve.
class TradeBackend {
public:
    struct TradeAccount {
        std::string mobile;   // bound to this mobile number
        std::string branch;   // 1005
        std::string account;  // 1016
        std::string kind;     // 1021 of the login
        std::string password; // trade password
        std::string shanghai; // shareholder account, Shanghai A shares
        std::string shenzhen; // shareholder account, Shenzhen A shares
    };

    explicit TradeBackend(uint64_t seed = 1);

    void addAccount(TradeAccount account) { m_accounts.push_back(std::move(account)); }
    // The communication password the registration and verification replies hand out (encoded
    // as the verification screens expect it: plain in this simulator).
    void setRegistration(std::string mobile, std::string commPassword);

    std::string answer(int function, const std::string& text);

    static std::string field(const std::string& text, const std::string& tag);

private:
    std::string fail(int function, int code, const std::string& reason) const;
    std::string login(const std::string& text);
    TradeAccount* sessionAccount(const std::string& text);

    std::vector<TradeAccount> m_accounts;
    std::map<std::string, size_t> m_tokens; // session token -> account index
    std::string m_registeredMobile;
    std::string m_registeredPassword;
    Random m_random;
};

} // namespace sim
