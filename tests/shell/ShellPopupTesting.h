/*
 * Gives popup tests a label as popup content, a counter of will-close calls, access to live region
 * texts, and a way to wait for coroutines from plain test code. The live region helpers share no
 * state of their own: they look the labels up again on each call, so clearing before a step leaves
 * just the texts set since then. Both forms of runTask process Qt events on the calling thread
 * until the task has finished.
 */
#pragma once
// Small helpers of the popup tests: content controllers of a fixed size, a
// will-close owner that counts, and what the screen reader was last told.

#include "app/shell/popups/PopupsProtocol.h"
#include "app/shell/popups/PopupsViewController.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/containers/ViewController.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>

using namespace pagemoor;

class SizedController : public ViewController, public PopupsViewController
{
public:
    explicit SizedController(QSize size, QString text = QStringLiteral("content"), QObject *parent = nullptr)
        : ViewController(parent), m_size(size), m_text(std::move(text))
    {
    }
    void setPopupDelegate(PopupsProtocol *popup) override { delegate = popup; }
    // Not owned; null until setPopupDelegate is called, then the pointer from the latest call.
    PopupsProtocol *delegate = nullptr;

protected:
    QWidget *loadView() override
    {
        auto *label = new QLabel(m_text);
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        // Sets a starting size without fixing it: a QSize(200, 100) gives a 200 by 100 label that
        // a layout or container can still resize.
        label->resize(m_size);
        return label;
    }

private:
    QSize m_size;
    QString m_text;
};

class CountingOwner : public QObject, public PopupsWillCloseProtocol
{
public:
    void popupsWillClose() override { ++closes; }
    int closes = 0;
};

// Every text any window's live region holds.
inline QStringList announcements()
{
    QStringList texts;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *region = window->findChild<QLabel *>(QStringLiteral("accessibilityLiveRegion"),
                                                       Qt::FindDirectChildrenOnly))
            if (!region->text().isEmpty())
                texts << region->text();
    }
    return texts;
}

inline void clearAnnouncements()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *region = window->findChild<QLabel *>(QStringLiteral("accessibilityLiveRegion"),
                                                       Qt::FindDirectChildrenOnly))
            region->clear();
}

template <typename T>
T runTask(QCoro::Task<T> task)
{
    // Optional, so T needs no default constructor.
    std::optional<T> result;
    bool done = false;
    // The captures live in this closure, not in the coroutine frame, so it must stay a named local
    // until the coroutine ends.
    auto runner = [&]() -> QCoro::Task<> {
        result.emplace(co_await task);
        done = true;
    };
    // Runs at once up to the first suspension; if the task is already complete, done is set here
    // and the loop is skipped.
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return std::move(*result);
}

// For tasks without a result; the task must complete, as the loop has no time limit.
inline void runTask(QCoro::Task<> task)
{
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
    };
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}
