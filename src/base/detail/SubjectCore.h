#pragma once

#include "base/Cancellable.h"
#include "base/Subscriber.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace base::detail {

// The subscriber list shared by the subjects. Delivery goes to subscribers in
// subscription order and is synchronous: a send from inside a handler is
// delivered at once to every subscriber (depth first) before the outer send
// goes on. Subscribers added during a send get only later sends; subscribers
// cancelled during a send are skipped. Removal is deferred until the outermost
// delivery ends, so a handler is never destroyed while it runs.
//
// One recursive mutex serialises subscribing, cancelling and delivering, so a
// worker thread may send while the GUI thread subscribes or cancels (as
// receiveOnMain() needs); cancel() returning means no further call. The mutex
// is held while handlers run: a handler must not wait for another thread that
// sends to the same subject.
template<class T>
class SubjectCore final : public std::enable_shared_from_this<SubjectCore<T>>
{
public:
    explicit SubjectCore(std::optional<T> current = std::nullopt) : m_current(std::move(current)) { }

    SubjectCore(const SubjectCore &) = delete;
    SubjectCore &operator=(const SubjectCore &) = delete;

    ~SubjectCore()
    {
        // Nothing can reach these subscribers any more: release what they captured.
        for (auto &slot : m_slots)
            slot->release();
    }

    Cancellable subscribe(Subscriber<T> subscriber)
    {
        std::unique_lock lock(m_mutex);
        if (m_completion) {
            const Completion completion = *m_completion;
            lock.unlock();
            subscriber.finish(completion);
            return {};
        }
        auto slot = std::make_shared<Slot>(std::move(subscriber), this->weak_from_this());
        m_slots.push_back(slot);
        if (m_current) {
            const T current = *m_current;
            auto keepAlive = this->shared_from_this();
            Delivery delivery(*this);
            try {
                if (slot->active)
                    slot->subscriber.receive(current);
            } catch (...) {
                // The caller never gets a handle to cancel it with: undo the subscription.
                slot->active = false;
                m_hasInactive = true;
                throw;
            }
        }
        return Cancellable(std::move(slot));
    }

    void send(const T &value)
    {
        std::unique_lock lock(m_mutex);
        if (m_completion)
            return;
        if (m_current)
            *m_current = value;
        // The subject's owner may be destroyed by one of its subscribers.
        auto keepAlive = this->shared_from_this();
        Delivery delivery(*this);
        const std::size_t count = m_slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            Slot *slot = m_slots[i].get(); // the vector may grow meanwhile
            if (slot->active)
                slot->subscriber.receive(value);
        }
    }

    void sendCompletion(const Completion &completion)
    {
        std::unique_lock lock(m_mutex);
        if (m_completion)
            return;
        m_completion = completion;
        auto keepAlive = this->shared_from_this();
        {
            Delivery delivery(*this);
            const std::size_t count = m_slots.size();
            for (std::size_t i = 0; i < count; ++i) {
                Slot *slot = m_slots[i].get();
                if (slot->active) {
                    slot->active = false;
                    slot->subscriber.finish(completion);
                }
            }
            m_hasInactive = true;
        }
    }

    std::optional<T> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    bool isCompleted() const
    {
        std::lock_guard lock(m_mutex);
        return m_completion.has_value();
    }

    std::size_t subscriberCount() const
    {
        std::lock_guard lock(m_mutex);
        std::size_t count = 0;
        for (const auto &slot : m_slots)
            count += slot->active ? 1 : 0;
        return count;
    }

private:
    struct Slot final : Subscription {
        Slot(Subscriber<T> s, std::weak_ptr<SubjectCore> c) : subscriber(std::move(s)), core(std::move(c)) { }

        void cancel() noexcept override
        {
            if (auto owner = core.lock())
                owner->remove(this);
        }

        void release() noexcept
        {
            active = false;
            auto dropped = std::exchange(subscriber, {});
        }

        Subscriber<T> subscriber;
        std::weak_ptr<SubjectCore> core;
        bool active = true;
    };

    // Marks a delivery in progress; the outermost one compacts the list when it ends.
    class Delivery
    {
    public:
        explicit Delivery(SubjectCore &core) : m_core(core) { ++m_core.m_depth; }
        ~Delivery()
        {
            if (--m_core.m_depth == 0 && m_core.m_hasInactive)
                m_core.compact();
        }

    private:
        SubjectCore &m_core;
    };

    void remove(Slot *slot) noexcept
    {
        std::unique_lock lock(m_mutex);
        if (!slot->active)
            return;
        slot->active = false;
        m_hasInactive = true;
        if (m_depth == 0)
            compact();
    }

    // Called with the mutex held and no delivery running.
    void compact() noexcept
    {
        m_hasInactive = false;
        std::vector<std::shared_ptr<Slot>> removed;
        std::erase_if(m_slots, [&removed](std::shared_ptr<Slot> &slot) {
            if (slot->active)
                return false;
            removed.push_back(std::move(slot));
            return true;
        });
        // Destroying a handler may cancel other subscriptions of this subject
        // (which lands in remove() again, with nothing left to erase here).
        ++m_depth;
        for (auto &slot : removed)
            slot->release();
        --m_depth;
        if (m_hasInactive)
            compact();
    }

    mutable std::recursive_mutex m_mutex;
    std::vector<std::shared_ptr<Slot>> m_slots;
    std::optional<T> m_current;
    std::optional<Completion> m_completion;
    int m_depth = 0;
    bool m_hasInactive = false;
};

} // namespace base::detail
