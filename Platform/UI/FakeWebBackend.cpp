/*
 * Stands in for the network: fetch stores the request with its completion and returns, and nothing
 * is answered until a test asks for it. The answering methods build a WebResponse and go through
 * answer, which closes the fetch and runs the completion before returning. m_loads keeps the full
 * history, while m_pending holds the open fetches in request order; ids tie the two together.
 */
#include "UI/FakeWebBackend.h"

#include "UI/WebView.h"

#include <algorithm>

namespace ui {

WebBackend::FetchId FakeWebBackend::fetch(const fnd::UrlRequest& request, WebView& requester, Completion completion)
{
    const FetchId id = m_nextId++;
    m_loads.push_back({ request, id, true });
    m_pending.push_back({ id, std::move(completion) });
    m_lastView = &requester;
    return id;
}

void FakeWebBackend::cancel(FetchId id)
{
    // The completion is destroyed without being called; the load stays in the history, marked
    // closed.
    std::erase_if(m_pending, [&](const Pending& p) { return p.id == id; });
    for (Load& load : m_loads)
        if (load.id == id)
            load.open = false;
}

std::vector<std::string> FakeWebBackend::loadedURLs() const
{
    std::vector<std::string> out;
    for (const Load& load : m_loads)
        out.push_back(load.request.url);
    return out;
}

size_t FakeWebBackend::openCount() const
{
    return m_pending.size();
}

std::string FakeWebBackend::pendingURL() const
{
    if (m_pending.empty())
        return {};
    for (const Load& load : m_loads)
        if (load.id == m_pending.front().id)
            return load.request.url;
    return {};
}

bool FakeWebBackend::answer(const WebResponse& response, size_t which)
{
    if (which >= m_pending.size())
        return false;
    // Moved out and erased before the call, since a new fetch may make m_pending reallocate.
    Pending p = std::move(m_pending[which]);
    m_pending.erase(m_pending.begin() + std::ptrdiff_t(which));
    for (Load& load : m_loads)
        if (load.id == p.id)
            load.open = false;
    // The completion may start new fetches: nothing of ours is held across it.
    p.completion(response);
    return true;
}

bool FakeWebBackend::finish(const std::string& html, long status, const std::string& contentType)
{
    WebResponse r;
    r.status = status;
    r.body = html;
    r.contentType = contentType;
    return answer(r);
}

bool FakeWebBackend::finishFor(const std::string& part, const std::string& html, long status)
{
    // Walks the open fetches from the oldest, so the first match wins when several addresses
    // contain the part.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        for (const Load& load : m_loads) {
            if (load.id == m_pending[i].id && load.request.url.find(part) != std::string::npos) {
                WebResponse r;
                r.status = status;
                r.body = html;
                r.contentType = "text/html; charset=utf-8";
                return answer(r, i);
            }
        }
    }
    return false;
}

bool FakeWebBackend::redirect(const std::string& location, long status)
{
    WebResponse r;
    r.status = status;
    r.location = location;
    return answer(r);
}

bool FakeWebBackend::fail(const std::string& domain, int code)
{
    WebResponse r;
    r.error = WebError { domain, code, "failed by the test" };
    return answer(r);
}

bool FakeWebBackend::navigate(const std::string& url)
{
    // m_lastView is only ever set from a WebView, which makes the cast valid; it reads as null
    // once that view is gone.
    auto* view = static_cast<WebView*>(m_lastView.get());
    if (!view)
        return false;
    view->followLink(url);
    return true;
}

} // namespace ui
