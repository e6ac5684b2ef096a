#include "Foundation/PropertyList.h"
#include "Foundation/ProxySettings.h"

#include <gtest/gtest.h>
#include <map>

using fnd::ProxySettings;

namespace {

ProxySettings fromVariables(const std::map<std::string, std::string>& variables)
{
    return ProxySettings::fromEnvironment([&variables](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    });
}

} // namespace

TEST(ProxySettings, HttpProxyVariables)
{
    struct Case {
        const char* variable;
        const char* value;
        bool enabled;
        const char* host;
        int port;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        { "http_proxy", "proxy.example:3128", true, "proxy.example", 3128, "", "" },
        { "http_proxy", "http://10.0.0.1:8080/", true, "10.0.0.1", 8080, "", "" },
        { "HTTP_PROXY", "HTTP://Proxy:80", true, "Proxy", 80, "", "" },
        { "http_proxy", "http://user:secret@proxy:3128/", true, "proxy", 3128, "user", "secret" },
        { "http_proxy", "http://us%40er:p%3Ass%25w@proxy:3128", true, "proxy", 3128, "us@er", "p:ss%w" },
        { "http_proxy", "http://user:@proxy:3128", true, "proxy", 3128, "user", "" },
        { "http_proxy", "http://a:b@c@proxy:3128", true, "proxy", 3128, "a", "b@c" },
        { "http_proxy", "[::1]:3128", true, "::1", 3128, "", "" },
        { "http_proxy", "proxy", true, "proxy", 80, "", "" },
        { "http_proxy", " proxy:1 ", true, "proxy", 1, "", "" },
        { "http_proxy", "proxy:65535", true, "proxy", 65535, "", "" },
        // Malformed: ignored, proxy off.
        { "http_proxy", "", false, "", 0, "", "" },
        { "http_proxy", ":3128", false, "", 0, "", "" },
        { "http_proxy", "http://", false, "", 0, "", "" },
        { "http_proxy", "http://:3128/", false, "", 0, "", "" },
        { "http_proxy", "proxy:0", false, "", 0, "", "" },
        { "http_proxy", "proxy:65536", false, "", 0, "", "" },
        { "http_proxy", "proxy:99999999999", false, "", 0, "", "" },
        { "http_proxy", "proxy:80a", false, "", 0, "", "" },
        { "http_proxy", "proxy:-1", false, "", 0, "", "" },
        { "http_proxy", "proxy:", false, "", 0, "", "" },
        { "http_proxy", "not a proxy", false, "", 0, "", "" },
        { "http_proxy", "ftp://proxy:21", false, "", 0, "", "" },
        { "http_proxy", "https://proxy:443", false, "", 0, "", "" },
        { "http_proxy", "http://user:pa%0D%0Ass@proxy:3128", false, "", 0, "", "" },
        { "http_proxy", "http://user:pass%@proxy:3128", false, "", 0, "", "" },
        { "http_proxy", "http://:pass@proxy:3128", false, "", 0, "", "" },
        { "http_proxy", "[::1:3128", false, "", 0, "", "" },
        { "http_proxy", "[::1]x", false, "", 0, "", "" },
    };
    for (const Case& c : cases) {
        ProxySettings s = fromVariables({ { c.variable, c.value } });
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        EXPECT_EQ(s.http.enabled, c.enabled);
        EXPECT_EQ(s.http.host, c.host);
        EXPECT_EQ(s.http.port, c.port);
        EXPECT_EQ(s.http.authenticated, *c.user != '\0');
        EXPECT_EQ(s.http.user, c.user);
        EXPECT_EQ(s.http.password, c.password);
        EXPECT_FALSE(s.socks.enabled);
    }
}

TEST(ProxySettings, SocksFromAllProxy)
{
    struct Case {
        const char* value;
        bool enabled;
        const char* host;
        int port;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        { "socks5://127.0.0.1:1080", true, "127.0.0.1", 1080, "", "" },
        { "socks4a://gate:9050/", true, "gate", 9050, "", "" },
        { "SOCKS5H://u%20ser:p%C3%A4ss@gate:1081", true, "gate", 1081, "u ser", "p\xC3\xA4ss" },
        { "socks://gate", true, "gate", 1080, "", "" },
        { "socks5://gate:0", false, "", 0, "", "" },
        { "socks5://", false, "", 0, "", "" },
        { "socks6://gate:1080", false, "", 0, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ProxySettings s = fromVariables({ { "all_proxy", c.value } });
        EXPECT_EQ(s.socks.enabled, c.enabled);
        EXPECT_EQ(s.socks.host, c.host);
        EXPECT_EQ(s.socks.port, c.port);
        EXPECT_EQ(s.socks.user, c.user);
        EXPECT_EQ(s.socks.password, c.password);
    }
}

TEST(ProxySettings, LowercaseWinsAndAllProxyFillsInForHttp)
{
    ProxySettings both = fromVariables({ { "http_proxy", "low:1" }, { "HTTP_PROXY", "up:2" } });
    EXPECT_EQ(both.http.host, "low");
    ProxySettings upper = fromVariables({ { "http_proxy", "" }, { "HTTP_PROXY", "up:2" } });
    EXPECT_EQ(upper.http.host, "up");
    ProxySettings all = fromVariables({ { "ALL_PROXY", "http://gate:8080" } });
    EXPECT_TRUE(all.http.enabled);
    EXPECT_FALSE(all.socks.enabled);
    ProxySettings none = fromVariables({});
    EXPECT_FALSE(none.http.enabled);
    EXPECT_FALSE(none.socks.enabled);
}

TEST(ProxySettings, DictionaryHasTheKeysTheSystemReads)
{
    ProxySettings s = fromVariables({ { "http_proxy", "http://user:secret@proxy:3128" },
                                      { "all_proxy", "socks5://gate:1080" } });
    fnd::plist::Value d = s.toDictionary();
    EXPECT_EQ(d.getInt("HTTPEnable"), 1);
    EXPECT_EQ(d.getString("HTTPProxy"), "proxy");
    EXPECT_EQ(d.getInt("HTTPPort"), 3128);
    EXPECT_TRUE(d.getBool("HTTPProxyAuthenticated"));
    EXPECT_EQ(d.getString("HTTPProxyUsername"), "user");
    EXPECT_EQ(d.getString("HTTPProxyPassword"), "secret");
    EXPECT_EQ(d.getInt("SOCKSEnable"), 1);
    EXPECT_EQ(d.getString("SOCKSProxy"), "gate");
    EXPECT_EQ(d.getInt("SOCKSPort"), 1080);
    EXPECT_FALSE(d.getBool("SOCKSProxyAuthenticated", true));
    EXPECT_FALSE(d.has("SOCKSProxyUsername"));

    fnd::plist::Value off = fromVariables({ { "http_proxy", "proxy:0" } }).toDictionary();
    EXPECT_EQ(off.getInt("HTTPEnable", -1), 0);
    EXPECT_FALSE(off.has("HTTPProxy"));
}
