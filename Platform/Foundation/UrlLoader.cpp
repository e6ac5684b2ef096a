#include "Foundation/UrlLoader.h"

#include "Core/LoadedLibrary.h"
#include "Core/Log.h"
#include "Core/RunLoop.h"
#include "Core/ThreadFailure.h"
#include "Core/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fnd {

namespace {

// The HTTP library and what it links (TLS, Kerberos, LDAP, SSH) are loaded with the first loader,
// when a page or a probe is first asked for: a start that loads nothing maps none of it.
#define QEL_CURL_FUNCTIONS(X) \
    X(global_init) \
    X(easy_init) \
    X(easy_cleanup) \
    X(easy_setopt) \
    X(easy_getinfo) \
    X(easy_strerror) \
    X(slist_append) \
    X(slist_free_all) \
    X(multi_init) \
    X(multi_cleanup) \
    X(multi_add_handle) \
    X(multi_remove_handle) \
    X(multi_perform) \
    X(multi_poll) \
    X(multi_wakeup) \
    X(multi_info_read)

struct CurlLibrary {
#define QEL_CURL_POINTER(name) decltype(&::curl_##name) name { nullptr };
    QEL_CURL_FUNCTIONS(QEL_CURL_POINTER)
#undef QEL_CURL_POINTER
    bool loaded { false };
};

const CurlLibrary& curl()
{
    static const CurlLibrary library = [] {
        CurlLibrary l;
        std::string error;
#define QEL_CURL_NAME(name) #name,
        const std::vector<void*> found = base::loadFunctions("libcurl.so.4", "curl_", { QEL_CURL_FUNCTIONS(QEL_CURL_NAME) }, error);
#undef QEL_CURL_NAME
        if (found.empty())
            return l;
        size_t at = 0;
#define QEL_CURL_TAKE(name) l.name = reinterpret_cast<decltype(l.name)>(found[at++]);
        QEL_CURL_FUNCTIONS(QEL_CURL_TAKE)
#undef QEL_CURL_TAKE
        l.loaded = true;
        return l;
    }();
    return library;
}

// The library set up for the whole process (TLS among it), once, on the thread that makes the
// loaders or lifts the hold, the main thread: a worker doing it could still be at it while the
// process's exit tears TLS down.
bool curlReady()
{
    static const bool ready = curl().loaded && curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct UrlLibraryHold {
    std::mutex mutex;
    std::condition_variable changed;
    bool held { false };
    bool wanted { false };  // a loader waits for the hold to go
};

UrlLibraryHold& urlLibraryHold()
{
    static UrlLibraryHold hold;
    return hold;
}

} // namespace

// The worker's own records, named outside the anonymous namespace because the worker (a member of
// UrlLoader) holds them.
namespace url_transfer {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// Cancel flags of the requests whose completion has not run yet; shared with the completions
// posted to the loop, which may outlive the loader.
struct Registry {
    std::mutex mutex;
    std::unordered_map<UrlLoader::RequestId, CancelFlag> live;

    void forget(UrlLoader::RequestId id)
    {
        std::lock_guard lock(mutex);
        live.erase(id);
    }
};

struct Transfer {
    UrlLoader::RequestId id { 0 };
    UrlRequest request;
    UrlLoader::Completion completion;
    CancelFlag cancelled;
    UrlResponse response;
    CURL* easy { nullptr };
    curl_slist* headers { nullptr };
    char error[CURL_ERROR_SIZE] {};
    bool tooLarge { false };

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        if (easy)
            curl().easy_cleanup(easy);
        if (headers)
            curl().slist_free_all(headers);
    }
};

} // namespace url_transfer

namespace {

using url_transfer::Registry;
using url_transfer::Transfer;

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (n > transfer->request.maxBodyBytes - std::min(transfer->request.maxBodyBytes, transfer->response.body.size())) {
        transfer->tooLarge = true;
        return 0;
    }
    // Nothing may be thrown through the library: a failure ends the transfer, once handed over.
    return base::guardWork([&] { transfer->response.body.append(data, n); }) ? n : 0;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        transfer->response.headers.clear();  // a new answer: after a redirect or "100 Continue"
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        const bool kept = base::guardWork([&] {
            transfer->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        });
        if (!kept)
            return 0;
    }
    return n;
}

int urlErrorCode(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return 0;
    case CURLE_OPERATION_TIMEDOUT: return -1001;
    case CURLE_UNSUPPORTED_PROTOCOL: return -1002;
    case CURLE_URL_MALFORMAT: return -1000;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return -1003;
    case CURLE_COULDNT_CONNECT: return -1004;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: return -1005;
    case CURLE_TOO_MANY_REDIRECTS: return -1007;
    case CURLE_PEER_FAILED_VERIFICATION: return -1202;
    case CURLE_SSL_CONNECT_ERROR: return -1200;
    default: return -1;
    }
}

bool hasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

bool configure(Transfer& t)
{
    t.easy = curl().easy_init();
    if (!t.easy)
        return false;
    CURL* e = t.easy;
    const UrlRequest& r = t.request;
    long timeoutMs = std::max(1L, static_cast<long>(std::min(r.timeout, 86400.0) * 1000));
    bool ok = curl().easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK
        && curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Loopback never goes through a proxy from the environment.
    curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, &t);

    if (r.method == "HEAD") {
        curl().easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.method != "GET" || !r.body.empty()) {
        if (hasLineBreak(r.method) || r.method.empty())
            return false;
        if (r.method != "POST")
            curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl().easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    for (const auto& [name, value] : r.headers) {
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            return false;  // would smuggle another header line into the request
        std::string line = name + ": " + value;
        curl_slist* grown = curl().slist_append(t.headers, line.c_str());
        if (!grown)
            return false;
        t.headers = grown;
    }
    if (t.headers)
        curl().easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return ok;
}

} // namespace

struct UrlLoader::Worker {
    explicit Worker(base::RunLoop& runLoop) : loop(runLoop)
    {
        bool held = false;
        {
            UrlLibraryHold& hold = urlLibraryHold();
            std::lock_guard lock(hold.mutex);
            held = hold.held;
            hold.wanted = hold.wanted || held;
        }
        if (!held)
            curlReady();
        std::string why;
        thread = base::startThread([this] { work(); }, "qel-pages", why);
        if (!thread.joinable()) {
            base::log::system("qel: no thread for loading pages (%s): requests fail", why.c_str());
            std::lock_guard lock(mutex);
            started = true;  // with no library: what is asked for fails on the loop
        }
    }

    // The worker thread: it waits for the library's hold, then runs the transfers.
    void work()
    {
        {
            UrlLibraryHold& hold = urlLibraryHold();
            std::unique_lock lock(hold.mutex);
            hold.changed.wait(lock, [this, &hold] { return !hold.held || leaving; });
            if (leaving)
                return;
        }
        CURLM* made = curlReady() ? curl().multi_init() : nullptr;
        {
            std::lock_guard lock(mutex);
            multi = made;
            started = true;
        }
        if (!made) {
            wake();  // what was asked for meanwhile fails now, and what is asked for later at once
            return;
        }
        run();
    }

    ~Worker()
    {
        CURLM* running = nullptr;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            running = multi;
        }
        if (running)
            curl().multi_wakeup(running);
        {
            std::lock_guard lock(urlLibraryHold().mutex);
            leaving = true;
        }
        urlLibraryHold().changed.notify_all();
        if (thread.joinable())
            thread.join();
        if (!multi)
            return;
        for (auto& [easy, transfer] : active)
            curl().multi_remove_handle(multi, easy);
        active.clear();
        curl().multi_cleanup(multi);
    }

    void wake()
    {
        std::vector<std::unique_ptr<Transfer>> starting;
        {
            std::unique_lock lock(mutex);
            if (!started)
                return;  // the worker takes what is queued once it has started
            if (multi) {
                CURLM* running = multi;
                lock.unlock();
                curl().multi_wakeup(running);
                return;
            }
            // No HTTP library: what was asked for fails on the loop, as a transfer that never started.
            starting.swap(incoming);
            cancels.clear();
        }
        for (auto& transfer : starting)
            refuse(*transfer);
    }

    void refuse(Transfer& transfer)
    {
        transfer.response.error = "request could not be started";
        transfer.response.errorCode = -1000;
        deliver(transfer);
    }

    void run()
    {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starting;
            std::vector<RequestId> dropping;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
                starting.swap(incoming);
                dropping.swap(cancels);
            }
            for (auto& transfer : starting)
                start(std::move(transfer));
            for (RequestId id : dropping)
                drop(id);
            int running = 0;
            curl().multi_perform(multi, &running);
            finishDone();
            curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void start(std::unique_ptr<Transfer> transfer)
    {
        if (!configure(*transfer) || curl().multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            refuse(*transfer);
            return;
        }
        CURL* easy = transfer->easy;
        active.emplace(easy, std::move(transfer));
    }

    void drop(RequestId id)
    {
        for (auto it = active.begin(); it != active.end(); ++it) {
            if (it->second->id == id) {
                curl().multi_remove_handle(multi, it->first);
                active.erase(it);
                return;
            }
        }
    }

    void finishDone()
    {
        int left = 0;
        while (CURLMsg* message = curl().multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto it = active.find(easy);
            if (it == active.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active.erase(it);
            curl().multi_remove_handle(multi, easy);
            UrlResponse& response = transfer->response;
            curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
            char* url = nullptr;
            if (curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
                response.url = url;
            if (code != CURLE_OK) {
                if (transfer->tooLarge)
                    response.error = "response too large";
                else
                    response.error = transfer->error[0] ? transfer->error : curl().easy_strerror(code);
                response.errorCode = transfer->tooLarge ? -1103 : urlErrorCode(code);
            }
            deliver(*transfer);
        }
    }

    void deliver(Transfer& transfer)
    {
        loop.post([registry = registry, id = transfer.id, cancelled = transfer.cancelled,
                   completion = std::move(transfer.completion), response = std::move(transfer.response)] {
            registry->forget(id);
            if (!cancelled->load() && completion)
                completion(response);
        });
    }

    base::RunLoop& loop;
    std::shared_ptr<Registry> registry { std::make_shared<Registry>() };
    std::atomic<RequestId> nextId { 1 };
    CURLM* multi { nullptr };

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<RequestId> cancels;
    bool started { false };  // multi is set (null without the library)
    bool stopping { false };
    bool leaving { false };  // under the library hold's mutex: ends a wait for the library

    // The worker thread's own.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;
};

namespace {

// The program's loader; released in the program's ordered end, so that its worker is joined
// before the process's exit tears down what the library uses.
constinit std::unique_ptr<UrlLoader> sharedLoader;

} // namespace

UrlLoader& UrlLoader::Instance()
{
    if (!sharedLoader)
        sharedLoader = std::make_unique<UrlLoader>(base::RunLoop::main());
    return *sharedLoader;
}

void UrlLoader::releaseInstance()
{
    sharedLoader.reset();
}

void UrlLoader::holdLibrary(bool held)
{
    UrlLibraryHold& hold = urlLibraryHold();
    bool prepare = false;
    {
        std::lock_guard lock(hold.mutex);
        prepare = hold.held && !held && hold.wanted;
        hold.held = held;
    }
    // Set up here, before a waiting worker goes on.
    if (prepare)
        curlReady();
    hold.changed.notify_all();
}

UrlLoader::UrlLoader(base::RunLoop& loop) : m_worker(std::make_unique<Worker>(loop)) {}

UrlLoader::~UrlLoader() = default;

UrlLoader::RequestId UrlLoader::load(UrlRequest request, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = m_worker->nextId++;
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->cancelled = std::make_shared<std::atomic<bool>>(false);
    RequestId id = transfer->id;
    {
        std::lock_guard lock(m_worker->registry->mutex);
        m_worker->registry->live.emplace(id, transfer->cancelled);
    }
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->incoming.push_back(std::move(transfer));
    }
    m_worker->wake();
    return id;
}

void UrlLoader::cancel(RequestId id)
{
    {
        std::lock_guard lock(m_worker->registry->mutex);
        auto it = m_worker->registry->live.find(id);
        if (it == m_worker->registry->live.end())
            return;
        it->second->store(true);
        m_worker->registry->live.erase(it);
    }
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->cancels.push_back(id);
    }
    m_worker->wake();
}

} // namespace fnd
