/*
 * Builds the live set of callbacks through which the library reaches the person, each forwarding
 * to a shell function, a client or Qt. The callbacks capture nothing, so they do not depend on the
 * LibraryUi value that holds them. Addresses pass isWebAddress before they reach the browser
 * client.
 */
#include "app/library/LibraryUi.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/shell/notifications/Notifications.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace pagemoor {

bool LibraryUi::isWebAddress(const QUrl &url)
{
    // QUrl stores the scheme in lower case, so "HTTPS" passes as well. A mailto address fails, as
    // does an https one without a host.
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

LibraryUi LibraryUi::live()
{
    LibraryUi ui;
    ui.askQuestion = [](const QString &title, const QString &question, const QString &trueChoice,
                        const QString &trueTooltip, const QString &falseChoice, const QString &falseTooltip,
                        const QImage &image, Answer ok, Answer cancel) {
        pagemoor::askQuestion(nullptr, title, question, trueChoice, trueTooltip, falseChoice, falseTooltip, image,
                      std::move(ok), std::move(cancel));
    };
    ui.presentError = [](const QString &title, const QString &description) {
        pagemoor::presentError(nullptr, title, description);
    };
    ui.showNotification = [](MyNotificationCategories category, const QString &title,
                             const std::optional<QString> &details, const std::shared_ptr<BookViewModel> &book) {
        // The book is optional; a notification without one passes null.
        Notifications::showNotification(category, title, details,
                                        book ? NotificationBook::fromBook(book->book()) : nullptr);
    };
    ui.announce = [](const QString &text) { AccessibilityAnnouncer::announce(text); };
    ui.openURL = [](const QUrl &url) {
        // Checked here too, so callers that skip the test themselves cannot open other schemes.
        if (!isWebAddress(url)) {
            // Only the scheme is logged, which keeps the rest of the address out of the log.
            PM_LOG(QStringLiteral("Not opened, not a web address: %1").arg(url.scheme()));
            return;
        }
        dependency<OpenURLClient>().open(url);
    };
    ui.copyToClipboard = [](const QString &text) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    return ui;
}

} // namespace pagemoor
