#pragma once

#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/WebView.h"

#include <string>
#include <string_view>

namespace ui {
class BarButtonItem;
class Button;
class SegmentedControl;
}

// Screen 44, the in-app browser: news, company data, help and the broker's pages, with the back
// and forward control, the strip (watch-list shortcut, refresh, index ticker) and the bottom
// toolbar. Every navigation is put to callIntraModule first: links of the broker's own web
// servers may open native screens, send market requests, open a signed page or start trading.
class BroPageController : public ViewBaseController, public ui::WebViewDelegate {
public:
    BroPageController();
    ~BroPageController() override;

    void loadSelfView() override;
    void showSelfView() override;
    void removeSelfView() override;
    void backBtn() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    // The page lays itself out for either turn.
    bool showsInInterfaceOrientation(int) const override { return true; }
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    void loadIndexView();
    void resizeViews(int orientation);
    void loadUrl(const std::string& address);
    void seturl(const std::string& address) { m_url = address; }
    virtual void reset();
    void reloadCurPage();
    void goBackPage();
    bool isGoBackPage() const;
    void btnAction(ui::View& sender);
    void segmentActionR(ui::SegmentedControl& sender);
    virtual void setCurFrame(const gfx::Rect& frame) { rtFrame = frame; }

    // The signed page query "?u=…&m=…&p=…" for the calendar day (Shanghai) of now, seconds since
    // 1970; none without a signing value.
    std::optional<std::string> convertGuessURL(double now) const;
    std::optional<std::string> convertGuessURL() const;
    static std::string md5(std::string_view text);
    // YES: the web view loads the link; NO: the system handled it (or refused it).
    bool callIntraModule(const std::string& link);
    static std::string convertMarkURL(const std::string& link, std::string_view mark);

    bool shouldStartLoadWithRequest(ui::WebView& webView, const fnd::UrlRequest& request, ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

    const std::string& url() const { return m_url; }
    ui::WebView* webView() const { return subWebView; }

    ui::View* mainBroV { nullptr };
    ui::WebView* subWebView { nullptr };
    ui::BarButtonItem* leftButton { nullptr };
    ui::View* IndexView { nullptr };
    ui::View* indexbar { nullptr };  // the index ticker
    ui::Button* refreshBtn { nullptr };
    gfx::Rect rtFrame;
    int m_orientation { 1 };

protected:
    // How ordinary links end: screen 44 and the embedded pages follow them in place.
    virtual bool followsOrdinaryLinks() const { return true; }
    // A web view made the browser's way, hidden until its first page has loaded.
    ui::WebView* makeWebView(const gfx::Rect& frame, ui::View& parent);

private:
    std::optional<bool> nativeLink(const std::string& link);
    bool featureLink(const std::string& link, int right, std::string_view mark);
    bool codeLink(const std::string& link, std::string_view mark);
    bool moduleLink(int module, const std::string& link);
    void outsideLink(const std::string& link);
    void tradeEntry();
    void makeRefreshButton(double x);

    std::string m_url;
    bool m_nativeLoad { false };  // the page asked for is the program's own, not a link's
};

// Shows screen 44 (popped back to when on the stack) with the visible title.
BroPageController* showBroPage(const std::string& title);
