#pragma once

#include "Core/RunLoop.h"
#include "Socket/Socket.h"
#include "tests/Support/Patience.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

// What the socket thread handed to its callback: received bytes and notify codes.
struct NetRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> codes;

    static NetRecorder& instance()
    {
        static NetRecorder recorder;
        return recorder;
    }
    static void callback(const uint8_t* data, uint32_t length)
    {
        NetRecorder& r = instance();
        std::lock_guard lock(r.mutex);
        if (data)
            r.bytes.insert(r.bytes.end(), data, data + length);
        else
            r.codes.push_back(length);
        r.changed.notify_all();
    }

    void reset()
    {
        std::lock_guard lock(mutex);
        bytes.clear();
        codes.clear();
    }
    bool waitFor(const std::function<bool()>& done, double seconds = kPatienceSeconds)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds), done);
    }
    bool waitCode(uint32_t code, double seconds = kPatienceSeconds)
    {
        return waitFor([&] { return std::find(codes.begin(), codes.end(), code) != codes.end(); }, seconds);
    }
    std::vector<uint32_t> codesSeen()
    {
        std::lock_guard lock(mutex);
        return codes;
    }
    std::vector<uint8_t> bytesSeen()
    {
        std::lock_guard lock(mutex);
        return bytes;
    }
};

// True once the socket thread has stopped and let go of its server (and has been joined).
inline bool waitThreadEnd(double seconds = kPatienceSeconds)
{
    return WaitEndInstance(int(seconds * 1000)) && getThreadStatus() == 0 && getServerPort() == 0;
}

// Ends the socket thread and lets its last notify reach the main loop, so that it lands on the
// engine still receiving, not on the next test's. False when the thread did not stop in time.
inline bool endNetThread()
{
    EndInstance();
    const bool ended = waitThreadEnd();
    base::RunLoop::main().runFor(0.05);
    return ended;
}

} // namespace testing_support
