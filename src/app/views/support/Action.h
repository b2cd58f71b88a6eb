#pragma once

#include "app/views/support/ActionError.h"
#include "base/Reactive.h"

#include <functional>
#include <mutex>
#include <optional>

namespace pagemoor {

// A command: asynchronous work started with an input, at most one run at a
// time, switched on and off by a Boolean stream, reporting its values, its
// failures and whether it runs as streams.
//
// An input given while the command is disabled (or before the condition has
// said anything) is held, only the latest, and runs once when the condition
// turns true; each input runs at most once. An input given while a run is
// under way is dropped. Values and the end of the work are delivered on the
// GUI thread. Inputs and the condition are sent on the GUI thread (the
// reactive library is single-threaded); the work itself may deliver from any
// thread.
template<class Input, class Output>
class Action
{
public:
    using WorkFactory = std::function<base::Publisher<Output>(const Input &)>;

    explicit Action(WorkFactory workFactory,
                    std::optional<base::Publisher<bool>> enabledIf = std::nullopt)
        : m_workFactory(std::move(workFactory))
        , m_enabledIf(enabledIf ? *enabledIf : base::just(true))
    {
        // Both subscriptions end with the command (RAII), so `this` is never
        // reached after destruction.
        m_enabledCancellable = m_enabledIf.removeDuplicates().sink([this](const bool &enabled) {
            m_enabled = enabled;
            if (enabled && m_pendingInput)
                runPending();
        });
        m_inputCancellable = m_inputSubject.sink([this](const Input &input) {
            m_pendingInput = input;
            if (m_enabled.value_or(false))
                runPending();
        });
    }

    Action(const Action &) = delete;
    Action &operator=(const Action &) = delete;

    void execute(const Input &input) { m_inputSubject.send(input); }

    // Inputs can also be sent here, or a publisher connected to it.
    base::PassthroughSubject<Input> &inputs() { return m_inputSubject; }
    base::Publisher<Output> elements() const { return m_elementsSubject.publisher(); }
    base::Publisher<ActionError> errors() const { return m_errorsSubject.publisher(); }
    // The running state, the current one first.
    base::Publisher<bool> executing() const { return m_executingSubject.publisher(); }
    // One event each time a run ends, with success or failure.
    base::Publisher<base::Unit> executionFinished() const
    {
        return m_executingSubject.publisher().dropFirst().filter([](bool running) { return !running; }).map([](bool) {
            return base::Unit{};
        });
    }

    bool isExecuting() const
    {
        std::lock_guard lock(m_lock);
        return m_isExecuting;
    }

private:
    void runPending()
    {
        Input input = std::move(*m_pendingInput);
        m_pendingInput.reset();
        executeWork(input);
    }

    void executeWork(const Input &input)
    {
        {
            std::lock_guard lock(m_lock);
            if (m_isExecuting)
                return;
            m_isExecuting = true;
        }
        // Published outside the lock, so a subscriber may start the command again.
        m_executingSubject.send(true);
        base::Publisher<Output> work = m_workFactory(input);
        m_workCancellable = work.receiveOnMain().sink(
            [this](const Output &value) { m_elementsSubject.send(value); },
            [this](const base::Completion &completion) {
                {
                    std::lock_guard lock(m_lock);
                    m_isExecuting = false;
                }
                m_executingSubject.send(false);
                if (completion.isFailure())
                    m_errorsSubject.send(ActionError::underlyingError(completion.error()));
            });
    }

    WorkFactory m_workFactory;
    base::Publisher<bool> m_enabledIf;
    mutable std::mutex m_lock;
    bool m_isExecuting = false;
    std::optional<bool> m_enabled;
    std::optional<Input> m_pendingInput;
    base::PassthroughSubject<Output> m_elementsSubject;
    base::PassthroughSubject<ActionError> m_errorsSubject;
    base::CurrentValueSubject<bool> m_executingSubject{false};
    base::PassthroughSubject<Input> m_inputSubject;
    // Last: cancelled first on destruction.
    base::Cancellable m_workCancellable;
    base::Cancellable m_inputCancellable;
    base::Cancellable m_enabledCancellable;
};

} // namespace pagemoor
