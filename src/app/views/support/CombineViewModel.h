#pragma once

#include "base/Reactive.h"

#include <QObject>

#include <optional>

namespace pagemoor {

// The base of the view models that screens observe. It owns the model's
// subscriptions, publishes the flag `active` (set by whoever first shows or
// uses the model) and offers two lazily built streams, `didBecomeActive` and
// `didBecomeInactive`, through which a model defers costly work until it is
// shown. GUI thread only.
//
// Order of a change of `active`: objectWillChange, then the flag's
// subscribers, then the value is stored (a handler still reads the old
// value), then the Qt signal activeChanged for QML.
class CombineViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit CombineViewModel(QObject *parent = nullptr);
    ~CombineViewModel() override;

    // Subscriptions kept for the model's life.
    base::CancellableSet &cancellables() { return m_cancellables; }

    bool active() const { return m_active.value(); }
    // An equal value does nothing at all.
    void setActive(bool active);
    // The flag's values, the current one first.
    base::Publisher<bool> activePublisher() const { return m_active.publisher(); }

    // Fires before any published property of the model changes.
    base::Publisher<base::Unit> objectWillChange() const { return m_objectWillChange.publisher(); }

    // One event for each value true (false) of the flag, the current one
    // included on subscribing. Built on first use; the same publisher after.
    const base::Publisher<base::Unit> &didBecomeActive();
    const base::Publisher<base::Unit> &didBecomeInactive();

signals:
    void activeChanged(bool active);

protected:
    // Makes a subclass's published property announce itself through
    // objectWillChange before each change.
    template<class T>
    void registerPublished(base::Published<T> &property)
    {
        property.setWillChange([this] { m_objectWillChange.send(); });
    }

private:
    base::PassthroughSubject<base::Unit> m_objectWillChange;
    base::Published<bool> m_active{false};
    std::optional<base::Publisher<base::Unit>> m_didBecomeActive;
    std::optional<base::Publisher<base::Unit>> m_didBecomeInactive;
    // Last: subscriptions end before the subjects they watch go away.
    base::CancellableSet m_cancellables;
};

} // namespace pagemoor
