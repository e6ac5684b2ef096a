/*
 * Keeps observers in a list under a mutex and calls the matching ones in the order they were
 * added. post() works on a snapshot of shared entries and holds no lock during a handler, so a
 * handler may add or remove observers or post again.
 */
#include "Core/NotificationCenter.h"

#include <algorithm>

namespace base {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // Duplicates are kept: an observer added twice for one name is called twice per post.
    m_entries.push_back(std::make_shared<Entry>(Entry { observer, name, std::move(handler) }));
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [observer](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer)
            return false;
        // Erasing alone would not reach a post() already under way, which holds the entry in its
        // snapshot and looks at this flag.
        e->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer || e->name != name)
            return false;
        e->removed = true;
        return true;
    });
}

void NotificationCenter::post(const std::string& name, const void* object, std::any userInfo)
{
    post(Notification { name, object, std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // The shared pointers keep a handler alive even when it removes itself while running.
    // Observers added during the delivery wait for the next post.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& e : m_entries)
            if (e->name == notification.name)
                targets.push_back(e);
    }
    for (const auto& e : targets) {
        bool removed;
        {
            std::lock_guard lock(m_mutex);
            removed = e->removed;
        }
        if (!removed)
            e->handler(notification);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_entries.begin(), m_entries.end(),
                         [&](const std::shared_ptr<Entry>& e) { return e->name == name; });
}

} // namespace base
