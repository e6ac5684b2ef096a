#pragma once

#include <memory>

namespace ui {

// A non-owning reference that reads null once its object is gone. T provides lifeToken().
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* object) : m_object(object), m_alive(object ? object->lifeToken() : std::weak_ptr<void> {}) {}

    T* get() const { return m_alive.expired() ? nullptr : m_object; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* m_object { nullptr };
    std::weak_ptr<void> m_alive;
};

} // namespace ui
