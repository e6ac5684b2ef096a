#pragma once

#include "UI/WebBackend.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

namespace ui {

class View;

// A web backend for tests: records every fetch and lets the test answer the oldest open one
// (a page, a redirect, a failure) or tap a link in the page last requested. Answers run at once.
// Install it with WebBackend::setShared before the web views are made.
class FakeWebBackend final : public WebBackend {
public:
    struct Load {
        fnd::UrlRequest request;
        FetchId id { 0 };
        bool open { true };
    };

    FetchId fetch(const fnd::UrlRequest& request, WebView& requester, Completion completion) override;
    void cancel(FetchId id) override;

    const std::vector<Load>& loads() const { return m_loads; }
    std::vector<std::string> loadedURLs() const;
    size_t openCount() const;
    // The oldest open fetch's address, or empty.
    std::string pendingURL() const;

    // Answer the oldest open fetch; false when none is open.
    bool finish(const std::string& html = "<html><body></body></html>", long status = 200,
                const std::string& contentType = "text/html; charset=utf-8");
    // Answer the oldest open fetch whose address contains part (pages of several web views).
    bool finishFor(const std::string& part, const std::string& html, long status = 200);
    bool redirect(const std::string& location, long status = 302);
    bool fail(const std::string& domain, int code);
    // A tap on a link to url in the web view that asked last (still alive); false without one.
    bool navigate(const std::string& url);

private:
    bool answer(const WebResponse& response, size_t which = 0);

    struct Pending {
        FetchId id;
        Completion completion;
    };
    std::vector<Load> m_loads;
    std::vector<Pending> m_pending;
    Weak<View> m_lastView;
    FetchId m_nextId { 1 };
};

} // namespace ui
