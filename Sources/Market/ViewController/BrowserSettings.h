#pragma once

#include <optional>
#include <string>
#include <string_view>

// Deployment values of the in-app browser: the web servers whose pages may open native screens
// (news, help, account and broker web servers, and the broker home page's), and the value that
// signs the signed pages. Hosts are "host[:port]"; none is built in beyond loopback.
class BrowserSettings {
public:
    static BrowserSettings& Instance();
    // A deployment value: the environment variable's, or the fallback when it is unset or empty.
    static std::string setting(const char* name, const std::string& fallback);

    // From the environment (QEL_NEWS_HOST, QEL_HELP_PORT, QEL_ACCOUNT_HOST, QEL_BROKER_WEB_HOST)
    // and the signing value from QEL_PAGE_SIGNING or the owner-only file "page-signing.key" in
    // the documents folder.
    void load();

    // An http or https address on one of the servers (port included) or on the home page's.
    bool isAllowed(std::string_view url) const;
    // "http://" + the news host + path.
    std::string newsAddress(std::string_view path) const;

    std::string newsHost;
    std::string helpHost;
    std::string accountHost;
    std::string brokerHost;
    std::optional<std::string> signingValue;

private:
    BrowserSettings() { load(); }
};
