/*
 * Fills the home page's addresses and titles once, on the first Instance() call, by combining
 * BrowserSettings' hosts with optional environment settings.
 */
#include "Market/ViewController/HomePageSettings.h"

#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/BrowserSettings.h"

namespace {

bool hasPort(const std::string& host)
{
    const size_t close = host.rfind(']');
    // A colon counts as a port mark when it follows any closing bracket: "[::1]" has none,
    // "[::1]:81" has one.
    const size_t colon = host.rfind(':');
    return colon != std::string::npos && (close == std::string::npos || colon > close);
}

} // namespace

HomePageSettings& HomePageSettings::Instance()
{
    static HomePageSettings settings;
    return settings;
}

void HomePageSettings::load()
{
    const BrowserSettings& web = BrowserSettings::Instance();
    partnerNoticeAddress = BrowserSettings::setting("QEL_PARTNER_NOTICE_URL", "http://" + web.newsHost + "/wap/html/1/partner/notice.html");
    partnerTitle = BrowserSettings::setting("QEL_PARTNER_TITLE", "合作伙伴公告");
    const std::string broker = hasPort(web.brokerHost) ? web.brokerHost : web.brokerHost + ":8080";
    brokerPageAddress = "http://" + broker + "/qjzq/wml/qjindex.html";
    // QSName is read at load time, so a later change to it leaves this title as it was.
    brokerTitle = BrowserSettings::setting("QEL_BROKER_PAGE_TITLE", DataEngine::Instance().QSName);
    attentionAddress = "http://" + web.accountHost + "/market/index/qs/1/";
}
