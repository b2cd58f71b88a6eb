#pragma once

#include "base/Publisher.h"
#include "base/detail/SubjectCore.h"

#include <memory>

namespace base::detail {

// What every subject offers around its subscriber list: the publisher,
// sinks, completion and the number of subscribers. The subjects add how a
// value is sent and what a new subscriber receives.
template<class T> class SubjectBase
{
public:
    SubjectBase(const SubjectBase &) = delete;
    SubjectBase &operator=(const SubjectBase &) = delete;

    // After a completion nothing more is delivered; later subscribers get
    // the completion at once.
    void sendCompletion(const Completion &completion) { m_core->sendCompletion(completion); }

    Publisher<T> publisher() const
    {
        return Publisher<T>::create(
            [core = m_core](Subscriber<T> s) { return core->subscribe(std::move(s)); });
    }
    operator Publisher<T>() const { return publisher(); }

    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive) const
    {
        return m_core->subscribe({ std::move(receive), {} });
    }
    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive,
                                   std::function<void(const Completion &)> complete) const
    {
        return m_core->subscribe({ std::move(receive), std::move(complete) });
    }

    std::size_t subscriberCount() const { return m_core->subscriberCount(); }

protected:
    explicit SubjectBase(std::shared_ptr<SubjectCore<T>> core) : m_core(std::move(core)) { }
    ~SubjectBase() = default;

    SubjectCore<T> &core() const { return *m_core; }

private:
    std::shared_ptr<SubjectCore<T>> m_core;
};

} // namespace base::detail
