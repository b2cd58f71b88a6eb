#pragma once

// Waits for a QCoro task in a test and hands back its result or rethrows its
// error. QCoro 0.8's waitFor() never returns when the task throws.
#include <QCoreApplication>
#include <QEventLoop>

#include <QCoroTask>

#include <exception>
#include <optional>

template<typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
