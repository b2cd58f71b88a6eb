#include "tessellor/bookview/BookPage.h"

#include "tessellor/bookview/BookRequestInterceptor.h"
#include "tessellor/bookview/BookScheme.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBookPage, "tessellor.bookview.page")

namespace tessellor {

bool BookPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The page script reports the links a reader clicks and keeps them from
    // acting; a navigation that still comes here was started by the book
    // itself (a script, a synthetic click, a refresh) or happened where the
    // page script does not listen. It may move within the book, never out of
    // it: the engine can't tell a person's click from a script's here.
    const bool inBook = url.scheme() == QLatin1String(BookScheme::name);
    if (!isMainFrame) {
        // The frames' own loads (pages of a spread, a book's frame) pass.
        if (type == NavigationTypeLinkClicked && inBook) {
            emit linkRequested(url);
            return false;
        }
        if (BookRequestInterceptor::isAllowed(url))
            return true;
        qCInfo(lcBookPage) << "refused a frame's navigation out of the book, scheme" << url.scheme();
        emit navigationRefused(false);
        return false;
    }
    if (url.adjusted(QUrl::RemoveFragment) == m_expected.adjusted(QUrl::RemoveFragment)
        && type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted) {
        return true;
    }
    if (type == NavigationTypeLinkClicked && inBook) {
        emit linkRequested(url);
    } else {
        qCInfo(lcBookPage) << "refused a navigation the engine did not start, scheme" << url.scheme();
        emit navigationRefused(true);
    }
    return false;
}

QWebEnginePage *BookPage::createWindow(WebWindowType)
{
    return nullptr;
}

void BookPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                        int line, const QString &source)
{
    if (level == ErrorMessageLevel)
        qCDebug(lcBookPage) << "page:" << source.section(u'/', -1) << line << message.left(300);
}

} // namespace tessellor
