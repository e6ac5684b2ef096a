#pragma once

#include "Core/Timer.h"
#include "Foundation/UrlRequest.h"
#include "UI/View.h"
#include "UI/WebBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class HtmlDocument;
class WebPageView;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Not owned; it must outlive the web view or be cleared first.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation: loads, link taps, redirects, frames. No refuses it.
    virtual bool shouldStartLoadWithRequest(WebView& webView, const fnd::UrlRequest& request, WebViewNavigationType type)
    {
        (void)webView, (void)request, (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void didFailLoadWithError(WebView& webView, const WebError& error) { (void)webView, (void)error; }
};

// Shows web pages as readable text: fetched through the web backend (redirects one hop at a time,
// each put to the delegate), parsed with a real HTML parser and laid out in the view's width;
// links are tappable, "tel:" and other outside addresses go to the application. No script runs.
class WebView : public View {
public:
    static constexpr int kMaxRedirects = 10;
    static constexpr size_t kMaxHistory = 100;
    static constexpr size_t kMaxPageBytes = 4u << 20;

    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }

    // A request whose URL is empty loads nothing.
    void loadRequest(const fnd::UrlRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && size_t(m_index) + 1 < m_history.size(); }
    bool isLoading() const { return m_load != nullptr; }

    // The request being loaded, else the page shown (after its redirects); after a failed load
    // the page still shown, or the failed request when none was ever shown.
    const fnd::UrlRequest& request() const { return m_request; }
    std::string absoluteURL() const { return m_request.url; }
    const std::string& pageTitle() const;
    // The page's text, blocks on lines of their own.
    std::string pageText() const;
    WebPageView& pageView() const { return *m_page; }

    // Follows a link of the page as a tap would (href resolved against the page shown).
    void followLink(const std::string& href);

private:
    struct Fetch;
    struct Load;

    void navigate(fnd::UrlRequest request, WebViewNavigationType type, int historyTarget);
    bool ask(const fnd::UrlRequest& request, WebViewNavigationType type);
    void handOutside(const std::string& url, bool ending);
    void startFetch(size_t index);
    void answered(uint64_t serial, size_t index, const WebResponse& response);
    void timedOut(uint64_t serial, size_t index);
    void frameDone(size_t index);
    void pageArrived(const WebResponse& response);
    void commit();
    void fail(WebError error);
    void cancelFetches(Load& load);
    void report(const WebError& error);

    WebViewDelegate* m_delegate { nullptr };
    bool m_scalesPageToFit { false };
    std::shared_ptr<WebBackend> m_backend;
    WebPageView* m_page { nullptr };
    std::unique_ptr<HtmlDocument> m_document;
    fnd::UrlRequest m_request;
    std::optional<fnd::UrlRequest> m_shown;  // the page on display
    std::vector<fnd::UrlRequest> m_history;
    int m_index { -1 };
    std::unique_ptr<Load> m_load;
    uint64_t m_serial { 0 };
};

} // namespace ui
