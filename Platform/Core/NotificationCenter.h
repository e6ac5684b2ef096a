#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

struct Notification {
    std::string name;
    const void* object { nullptr };
    std::any userInfo;
};

// Named notifications delivered synchronously on the posting thread, to observers known by
// their identity (any pointer). An observer removed during a delivery is not called after.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    void post(const std::string& name, const void* object = nullptr, std::any userInfo = {});
    void post(const Notification& notification);
    size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        const void* observer;
        std::string name;
        Handler handler;
        bool removed { false };
    };

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace base
