#include "UI/WebView.h"

#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Foundation/Url.h"
#include "UI/Application.h"
#include "UI/HtmlDocument.h"
#include "UI/WebPageView.h"

#include <algorithm>

namespace ui {

struct WebView::Fetch {
    fnd::UrlRequest request;
    int frame { -1 };  // -1 for the page itself
    WebBackend::FetchId id { 0 };
    int hops { 0 };
    bool done { false };
    base::TimerHandle timer;
};

struct WebView::Load {
    uint64_t serial { 0 };
    WebViewNavigationType type { WebViewNavigationType::Other };
    int historyTarget { -1 };  // the history entry revisited, or -1 for a new one
    std::vector<Fetch> fetches;  // [0] the page, then its frames; never reallocated
    std::unique_ptr<HtmlDocument> document;
    bool startingFrames { false };
};

namespace {

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

WebError urlError(int code, const char* description)
{
    return { kURLErrorDomain, code, description };
}

} // namespace

WebView::WebView(const Rect& frame) : View(frame), m_backend(WebBackend::shared())
{
    m_page = addSubview(std::make_unique<WebPageView>(bounds()));
    m_page->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_page->onLink = [this](const std::string& url) { followLink(url); };
}

WebView::~WebView()
{
    if (m_load)
        cancelFetches(*m_load);
}

const std::string& WebView::pageTitle() const
{
    static const std::string none;
    return m_document ? m_document->title() : none;
}

std::string WebView::pageText() const
{
    return m_document ? m_document->plainText() : std::string();
}

void WebView::loadRequest(const fnd::UrlRequest& request)
{
    navigate(request, WebViewNavigationType::Other, -1);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    Weak<View> self(this);
    if (m_load) {
        stopLoading();
        if (!self)
            return;
    }
    m_document = std::make_unique<HtmlDocument>(HtmlDocument::parse(html, baseUrl));
    m_request = {};
    m_request.url = baseUrl;
    m_shown = m_request;
    m_page->setDocument(m_document.get());
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
    if (self && m_delegate)
        m_delegate->webViewDidFinishLoad(*this);
}

void WebView::reload()
{
    if (m_index >= 0)
        navigate(m_history[size_t(m_index)], WebViewNavigationType::Reload, m_index);
    else if (!m_request.url.empty())
        navigate(m_request, WebViewNavigationType::Reload, -1);
}

void WebView::stopLoading()
{
    if (m_load)
        fail(urlError(-999, "cancelled"));
}

void WebView::goBack()
{
    if (canGoBack())
        navigate(m_history[size_t(m_index - 1)], WebViewNavigationType::BackForward, m_index - 1);
}

void WebView::goForward()
{
    if (canGoForward())
        navigate(m_history[size_t(m_index + 1)], WebViewNavigationType::BackForward, m_index + 1);
}

void WebView::followLink(const std::string& href)
{
    // Relative to the page on display (its <base> included), not to a load under way.
    std::string base = m_document ? m_document->baseUrl() : m_request.url;
    fnd::UrlRequest request;
    request.url = base.empty() ? href : fnd::Url::resolve(base, href);
    navigate(std::move(request), WebViewNavigationType::LinkClicked, -1);
}

bool WebView::ask(const fnd::UrlRequest& request, WebViewNavigationType type)
{
    return !m_delegate || m_delegate->shouldStartLoadWithRequest(*this, request, type);
}

void WebView::navigate(fnd::UrlRequest request, WebViewNavigationType type, int historyTarget)
{
    if (request.url.empty())
        return;
    Weak<View> self(this);
    if (!ask(request, type)) {
        if (self)
            report({ kWebKitErrorDomain, 102, "Frame load interrupted" });
        return;
    }
    if (!self)
        return;
    const fnd::Url url = fnd::Url::parse(request.url);
    if (url.scheme == "javascript") {
        base::log::system("web: scripts are not run");
        return;
    }
    if (!url.isAbsolute()) {
        report(urlError(-1002, "unsupported URL"));
        return;
    }
    if (!url.isHttp() && url.scheme != "about") {
        handOutside(request.url, false);
        return;
    }
    const uint64_t serial = ++m_serial;
    if (m_load) {
        std::unique_ptr<Load> old = std::move(m_load);
        cancelFetches(*old);
        report(urlError(-999, "cancelled"));
        if (!self || m_serial != serial)
            return;
    }
    m_load = std::make_unique<Load>();
    m_load->serial = serial;
    m_load->type = type;
    m_load->historyTarget = historyTarget;
    m_load->fetches.reserve(1 + HtmlDocument::kMaxFrames);
    m_load->fetches.push_back({ request, -1, 0, 0, false, {} });
    m_request = request;
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
    if (!self || !m_load || m_load->serial != serial)
        return;
    if (url.scheme == "about") {
        m_load->fetches[0].done = true;
        pageArrived(WebResponse { 200, {}, {}, {}, {} });
        return;
    }
    startFetch(0);
}

void WebView::handOutside(const std::string& url, bool ending)
{
    const bool opened = Application::Instance().openURL(url);
    if (!ending) {
        if (!opened)
            report(urlError(-1002, "unsupported URL"));
        return;
    }
    // A redirect out of the web: the page load ends here.
    fail(opened ? WebError { kWebKitErrorDomain, 102, "Frame load interrupted" } : urlError(-1002, "unsupported URL"));
}

void WebView::startFetch(size_t index)
{
    Fetch& f = m_load->fetches[index];
    f.request.maxBodyBytes = std::min(f.request.maxBodyBytes, kMaxPageBytes);
    const uint64_t serial = m_load->serial;
    Weak<View> self(this);
    if (!(f.request.timeout > 0))
        f.request.timeout = 60;  // no time-out given: the platform's default, for the fetch too
    const double timeout = f.request.timeout;
    f.timer = base::RunLoop::main().afterDelay(timeout, [self, serial, index] {
        if (auto* view = static_cast<WebView*>(self.get()))
            view->timedOut(serial, index);
    });
    f.id = m_backend->fetch(f.request, *this, [self, serial, index](const WebResponse& response) {
        if (auto* view = static_cast<WebView*>(self.get()))
            view->answered(serial, index, response);
    });
}

void WebView::answered(uint64_t serial, size_t index, const WebResponse& response)
{
    if (!m_load || m_load->serial != serial || index >= m_load->fetches.size() || m_load->fetches[index].done)
        return;
    Fetch& f = m_load->fetches[index];
    f.timer.invalidate();
    f.id = 0;
    const bool page = f.frame < 0;
    if (response.error) {
        if (page) {
            fail(*response.error);
        } else {
            base::log::system("web: frame %s failed: %d", f.request.url.c_str(), response.error->code);
            frameDone(index);
        }
        return;
    }
    if (isRedirect(response.status) && !response.location.empty()) {
        if (++f.hops > kMaxRedirects) {
            if (page)
                fail(urlError(-1007, "too many HTTP redirects"));
            else
                frameDone(index);
            return;
        }
        fnd::UrlRequest next = f.request;
        next.url = fnd::Url::resolve(f.request.url, response.location);
        if (response.status == 303 || (next.method == "POST" && response.status <= 302)) {
            next.method = "GET";
            next.body.clear();
        }
        Weak<View> self(this);
        const bool allowed = ask(next, WebViewNavigationType::Other);
        if (!self || !m_load || m_load->serial != serial)
            return;
        Fetch& hop = m_load->fetches[index];
        if (!allowed) {
            if (page) {
                fail({ kWebKitErrorDomain, 102, "Frame load interrupted" });
            } else {
                report({ kWebKitErrorDomain, 102, "Frame load interrupted" });
                if (self && m_load && m_load->serial == serial)
                    frameDone(index);
            }
            return;
        }
        if (!fnd::Url::parse(next.url).isHttp()) {
            if (page)
                handOutside(next.url, true);
            else
                frameDone(index);
            return;
        }
        hop.request = std::move(next);
        if (page)
            m_request = hop.request;
        startFetch(index);
        return;
    }
    if (page) {
        f.done = true;
        pageArrived(response);
        return;
    }
    const HtmlDocument child = HtmlDocument::fromBody(response.body, response.contentType, f.request.url);
    m_load->document->insertFrame(f.frame, child);
    frameDone(index);
}

void WebView::timedOut(uint64_t serial, size_t index)
{
    if (!m_load || m_load->serial != serial || index >= m_load->fetches.size() || m_load->fetches[index].done)
        return;
    Fetch& f = m_load->fetches[index];
    if (f.id)
        m_backend->cancel(f.id);
    f.id = 0;
    if (f.frame < 0)
        fail(urlError(-1001, "The request timed out."));
    else
        frameDone(index);
}

void WebView::pageArrived(const WebResponse& response)
{
    const uint64_t serial = m_load->serial;
    const fnd::UrlRequest& page = m_load->fetches[0].request;
    m_load->document = std::make_unique<HtmlDocument>(HtmlDocument::fromBody(response.body, response.contentType, page.url));
    const std::vector<std::string> frames = m_load->document->frames();
    const double timeout = page.timeout;
    Weak<View> self(this);
    m_load->startingFrames = true;
    for (size_t k = 0; k < frames.size(); ++k) {
        fnd::UrlRequest request;
        request.url = frames[k];
        request.timeout = timeout;
        const bool allowed = ask(request, WebViewNavigationType::Other);
        if (!self || !m_load || m_load->serial != serial)
            return;
        if (!allowed) {
            report({ kWebKitErrorDomain, 102, "Frame load interrupted" });
            if (!self || !m_load || m_load->serial != serial)
                return;
            continue;
        }
        if (!fnd::Url::parse(request.url).isHttp())
            continue;  // a frame never opens an outside handler
        m_load->fetches.push_back({ std::move(request), int(k), 0, 0, false, {} });
        startFetch(m_load->fetches.size() - 1);
        if (!self || !m_load || m_load->serial != serial)
            return;
    }
    m_load->startingFrames = false;
    frameDone(0);
}

void WebView::frameDone(size_t index)
{
    Fetch& f = m_load->fetches[index];
    f.done = true;
    f.timer.invalidate();
    if (m_load->startingFrames || !m_load->document)
        return;
    if (std::all_of(m_load->fetches.begin(), m_load->fetches.end(), [](const Fetch& x) { return x.done; }))
        commit();
}

void WebView::commit()
{
    std::unique_ptr<Load> load = std::move(m_load);
    m_document = std::move(load->document);
    m_request = load->fetches[0].request;
    const int target = load->historyTarget;
    if (target >= 0 && size_t(target) < m_history.size()) {
        m_index = target;
        m_history[size_t(target)] = m_request;
    } else if (m_index >= 0 && m_history[size_t(m_index)].url == m_request.url) {
        // The page shown, loaded again (a refresh): no new history entry.
        m_history[size_t(m_index)] = m_request;
    } else {
        m_history.resize(size_t(m_index + 1));
        m_history.push_back(m_request);
        if (m_history.size() > kMaxHistory)
            m_history.erase(m_history.begin());
        m_index = int(m_history.size()) - 1;
    }
    m_shown = m_request;
    m_page->setDocument(m_document.get());
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(*this);
}

void WebView::fail(WebError error)
{
    if (m_load) {
        std::unique_ptr<Load> load = std::move(m_load);
        cancelFetches(*load);
        if (m_shown)
            m_request = *m_shown;
    }
    report(error);
}

void WebView::cancelFetches(Load& load)
{
    for (Fetch& f : load.fetches) {
        f.timer.invalidate();
        if (f.id && !f.done)
            m_backend->cancel(f.id);
        f.id = 0;
        f.done = true;
    }
}

void WebView::report(const WebError& error)
{
    base::log::system("web: load failed, domain %s, code %d", error.domain.c_str(), error.code);
    if (m_delegate)
        m_delegate->didFailLoadWithError(*this, error);
}

} // namespace ui
