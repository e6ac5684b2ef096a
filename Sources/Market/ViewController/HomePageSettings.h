#pragma once

#include <string>

// The pages the home screen's icons open besides the news pages: the partner broker's notice
// page and the broker's own page with their titles, and the attention page. Deployment values:
// settings read from the environment, defaulting to the configured web servers.
class HomePageSettings {
public:
    static HomePageSettings& Instance();

    // QEL_PARTNER_NOTICE_URL, QEL_PARTNER_TITLE, QEL_BROKER_PAGE_TITLE; the broker page lies on
    // the broker web server (port 8080 when its host names none).
    void load();

    std::string partnerNoticeAddress;
    std::string partnerTitle;
    std::string brokerPageAddress;
    std::string brokerTitle;
    std::string attentionAddress;

private:
    HomePageSettings() { load(); }
};
