#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class MarketData;

// The news server's pages for the in-app browser, made in memory from the generated market:
// the broker's home page, the use-help page, the market and per-security news lists with their
// articles, each security's two kinds of company-data page, the feature pages and a page holding
// a link of every native form the client acts on.
// Nothing is read from disk; the same seed gives the same bytes.
class WebPages {
public:
    struct Page {
        std::string contentType;  // with its charset
        std::string body;         // in that charset
    };

    static constexpr int kMarketNews = 12;
    static constexpr int kStockNews = 5;

    explicit WebPages(const MarketData& market) : m_market(market) {}

    // The value signed pages are checked with (none: no signature is valid), and the clock whose
    // calendar day in Shanghai the signature must name (seconds since 1970).
    void setSigningValue(std::optional<std::string> value) { m_signingValue = std::move(value); }
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // Today's minutes of the market session so far, for the pages that follow the day; without
    // it the whole day has run.
    void setMinutesOpen(std::function<int()> minutes) { m_minutesOpen = std::move(minutes); }
    // Whether p is the signature of user u and mobile m today.
    bool signatureValid(std::string_view user, std::string_view mobile, std::string_view p) const;

    // path is decoded and holds no "." or ".." segment; query is as sent. host is what the
    // client called this server ("127.0.0.1:8080"), for the one link that must be absolute.
    // No value: no such page.
    std::optional<Page> page(std::string_view path, std::string_view query, std::string_view host) const;

    // Text for HTML content and attribute values.
    static std::string escape(std::string_view text);

private:
    std::optional<Page> marketPage(std::string_view rest) const;
    std::optional<Page> stockPage(std::string_view market, std::string_view code, std::string_view rest) const;

    Page home() const;
    Page help() const;
    Page links(std::string_view host) const;
    Page marketNews(bool gb) const;
    Page marketArticle(int number) const;
    Page stockNews(size_t index) const;
    Page stockArticle(size_t index, int number) const;
    // A stock's information-mine page: the note of its information-time answer once published.
    Page infoMine(size_t index) const;
    // A security's company data (F10): the classic page or the other kind, from the market's own figures.
    Page companyData(size_t index, bool classic) const;
    Page expertComment() const;
    // The futures screen's news page: every contract's move with a link to its chart.
    Page futuresNews() const;
    // A contract's page (F10) on the futures screen.
    Page contractData(size_t index) const;
    Page themeMonitor() const;
    // The pages of the settings screen's rows: what the software does, registration, password
    // change, top-up (the user named by the query), and the download page of an upgrade.
    Page featureGuide() const;
    Page registration() const;
    Page passwordChange() const;
    Page topUp(std::string_view query) const;
    Page download() const;
    Page introduction(bool gold) const;
    // A paid feature's page: what it offers and how to subscribe.
    Page featurePage(const std::string& title, const std::string& about) const;
    Page module(int number, std::string_view query) const;
    // The home screen's icons: the attention ranking, the broker's own page, the partner notice.
    Page attention() const;
    Page brokerPage() const;
    Page partnerNotice() const;

    // The stock a market article is about, chosen by the seed.
    size_t articleStock(int number) const;

    const MarketData& m_market;
    std::optional<std::string> m_signingValue;
    std::function<double()> m_clock;
    std::function<int()> m_minutesOpen;
};

} // namespace sim
