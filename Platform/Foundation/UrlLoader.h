#pragma once

#include "Foundation/UrlRequest.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace base {
class RunLoop;
}

namespace fnd {

// Loads URLs with libcurl on one worker thread (many transfers at once) and delivers each
// completion on a run loop, the main loop for the shared instance. load and cancel may be called
// from any thread; completions run on the loop, exactly once unless cancelled first.
class UrlLoader {
public:
    using RequestId = uint64_t;
    using Completion = std::function<void(const UrlResponse&)>;

    // The program's loader, made on first use on the main thread; releaseInstance joins its
    // worker (the program's end does, before exit). Main thread.
    static UrlLoader& Instance();
    static void releaseInstance();

    // While held, no loader loads the HTTP library and requests wait (they do not fail): loading
    // it holds the dynamic loader's lock for tens of milliseconds, and every thread the program
    // starts meanwhile waits for that lock. The program holds it through its start-up. Lifting
    // it sets the library up on the calling thread, the main thread.
    static void holdLibrary(bool held);

    explicit UrlLoader(base::RunLoop& loop);
    ~UrlLoader();
    UrlLoader(const UrlLoader&) = delete;
    UrlLoader& operator=(const UrlLoader&) = delete;

    RequestId load(UrlRequest request, Completion completion);
    // The completion will not run, even when the answer is already on its way to the loop.
    void cancel(RequestId id);

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace fnd
