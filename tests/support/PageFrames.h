// Waits on a web page's own answers. After `pageFramesDrawn(page)` the page
// has drawn two frames from now, so what a script or a load just changed (a
// scroll, a highlight, a new page) is on the screen, where a click lands and
// what a screenshot shows. Include only in tests that link the web engine.
#pragma once

#include "support/Waits.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace testsupport {

// Runs `code` in the page's own script world (away from the page's scripts),
// or in `world`, and gives its answer; `answered` tells whether one came
// within `timeout` ms.
inline QVariant runInPage(QWebEnginePage *page, const QString &code, bool *answered = nullptr,
                          int timeout = 20000, quint32 world = QWebEngineScript::ApplicationWorld)
{
    struct Answer
    {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    page->runJavaScript(code, world, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    const bool done = testsupport::waitFor([&] { return answer->done; }, timeout);
    if (answered)
        *answered = done;
    return answer->value;
}

// The page's text as a person reads it; `answered` tells whether it came
// within `timeout` ms.
inline QString pagePlainText(QWebEnginePage *page, bool *answered = nullptr, int timeout = 5000)
{
    struct Answer
    {
        QString text;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    page->toPlainText([answer](const QString &text) {
        answer->text = text;
        answer->done = true;
    });
    const bool done = testsupport::waitFor([&] { return answer->done; }, timeout);
    if (answered)
        *answered = done;
    return answer->text;
}

inline bool pageFramesDrawn(QWebEnginePage *page, int timeout = 20000)
{
    bool answered = false;
    runInPage(page,
              QStringLiteral("window.pagemoorFramesDrawn = false;"
                             "requestAnimationFrame(function() { requestAnimationFrame(function() {"
                             " window.pagemoorFramesDrawn = true; }); });"),
              &answered, timeout);
    if (!answered)
        return false;
    return testsupport::waitFor(
        [&] {
            return runInPage(page, QStringLiteral("window.pagemoorFramesDrawn === true"), nullptr,
                             timeout)
                .toBool();
        },
        timeout);
}

} // namespace testsupport
