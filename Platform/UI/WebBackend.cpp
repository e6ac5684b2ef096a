#include "UI/WebBackend.h"

#include "Foundation/UrlLoader.h"

namespace ui {

const char* const kURLErrorDomain = "NSURLErrorDomain";
const char* const kWebKitErrorDomain = "WebKitErrorDomain";

namespace {

class LoaderBackend final : public WebBackend {
public:
    FetchId fetch(const fnd::UrlRequest& request, WebView&, Completion completion) override
    {
        fnd::UrlRequest hop = request;
        hop.followRedirects = false;
        return fnd::UrlLoader::Instance().load(std::move(hop), [completion = std::move(completion)](const fnd::UrlResponse& r) {
            WebResponse answer;
            answer.status = r.status;
            answer.location = r.header("Location");
            answer.contentType = r.header("Content-Type");
            answer.body = r.body;
            if (!r.ok())
                answer.error = WebError { kURLErrorDomain, r.errorCode ? r.errorCode : -1, r.error };
            completion(answer);
        });
    }

    void cancel(FetchId id) override { fnd::UrlLoader::Instance().cancel(id); }
};

std::shared_ptr<WebBackend>& installed()
{
    static std::shared_ptr<WebBackend> backend;
    return backend;
}

} // namespace

std::shared_ptr<WebBackend> WebBackend::shared()
{
    if (!installed())
        installed() = std::make_shared<LoaderBackend>();
    return installed();
}

void WebBackend::setShared(std::shared_ptr<WebBackend> backend)
{
    installed() = std::move(backend);
}

} // namespace ui
