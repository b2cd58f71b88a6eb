#pragma once

#include "base/CurrentValueSubject.h"

namespace base {

// A view model's published property. Assigning tells the will-change hook
// (the owner's "object will change"), then the subscribers, and only then
// stores the value: a handler that reads the property sees the old value,
// while a new subscriber gets the new one. Every assignment is published,
// also of an equal value (removeDuplicates() where that matters).
template<class T>
class Published
{
public:
    explicit Published(T initial) : m_value(initial), m_subject(std::move(initial)) { }
    Published()
        requires std::default_initializable<T>
        : Published(T {})
    {
    }
    Published(const Published &) = delete;
    Published &operator=(const Published &) = delete;

    const T &value() const noexcept { return m_value; }
    operator const T &() const noexcept { return m_value; }

    void set(T value)
    {
        if (m_willChange)
            m_willChange();
        m_subject.send(value);
        // The subject's value, not `value`: a handler may have assigned again.
        m_value = m_subject.value();
    }
    Published &operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // The stream of the property's values, the current one first.
    Publisher<T> publisher() const { return m_subject.publisher(); }
    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive) const
    {
        return m_subject.sink(std::move(receive));
    }

    // Called before each assignment is published.
    void setWillChange(std::function<void()> willChange) { m_willChange = std::move(willChange); }

private:
    T m_value;
    CurrentValueSubject<T> m_subject;
    std::function<void()> m_willChange;
};

} // namespace base
