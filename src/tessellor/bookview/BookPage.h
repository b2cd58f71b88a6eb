#pragma once

#include <QWebEnginePage>

namespace tessellor {

// A web page that shows book sections. It follows only the engine's own
// loads: links are decided by the engine, new windows are never opened, and
// nothing the page does by itself leads out of the book.
class BookPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

    // The next main-frame load is the engine's own.
    void expectLoad(const QUrl &url) { m_expected = url; }

signals:
    // A link within the book was followed other than through the page script.
    void linkRequested(const QUrl &url);
    // A navigation the page started by itself was stopped.
    void navigationRefused(bool mainFrame);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;

private:
    QUrl m_expected;
};

} // namespace tessellor
