#pragma once

#include <QWebEnginePage>

namespace tessellor {

// A web page that shows book sections. It follows only the engine's own
// loads: links are decided by the engine, new windows are never opened.
class BookPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

    // The next main-frame load is the engine's own.
    void expectLoad(const QUrl &url) { m_expected = url; }

signals:
    void linkRequested(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;

private:
    QUrl m_expected;
};

} // namespace tessellor
