#include "tessellor/bookview/BookPage.h"

#include "tessellor/bookview/BookRequestInterceptor.h"
#include "tessellor/bookview/BookScheme.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBookPage, "tessellor.bookview.page")

namespace tessellor {

bool BookPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame) {
        // A link followed in a frame (a page of a spread) is the engine's to
        // decide, like one in the page itself; the frames' own loads pass.
        if (type == NavigationTypeLinkClicked) {
            emit linkRequested(url);
            return false;
        }
        return BookRequestInterceptor::isAllowed(url);
    }
    if (url.adjusted(QUrl::RemoveFragment) == m_expected.adjusted(QUrl::RemoveFragment)
        && type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted) {
        return true;
    }
    // Anything else, be it a click the page script did not see or a book
    // script moving the page, goes through the engine's link handling.
    if (type == NavigationTypeLinkClicked)
        emit linkRequested(url);
    else
        qCInfo(lcBookPage) << "refused a navigation the engine did not start, scheme"
                           << url.scheme();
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
