#pragma once

#include "app/shell/notifications/MyNotificationCategories.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor {

class BookViewModel;

// The ways the library speaks to the person: question and error sheets on
// the key window, local notifications, screen-reader announcements, the
// browser and the clipboard. The live value uses the shell's sheets and
// services; tests replace single members to watch and answer.
struct LibraryUi
{
    using Answer = std::function<void()>;

    std::function<void(const QString &title, const QString &question, const QString &trueChoice,
                       const QString &trueTooltip, const QString &falseChoice, const QString &falseTooltip,
                       const QImage &image, Answer ok, Answer cancel)>
        askQuestion;
    std::function<void(const QString &title, const QString &description)> presentError;
    std::function<void(MyNotificationCategories category, const QString &title, const std::optional<QString> &details,
                       const std::shared_ptr<BookViewModel> &book)>
        showNotification;
    std::function<void(const QString &text)> announce;
    // Only http and https addresses are handed to the browser.
    std::function<void(const QUrl &url)> openURL;
    std::function<void(const QString &text)> copyToClipboard;

    static LibraryUi live();
    // Whether an address may be handed to the browser: http or https with a host.
    static bool isWebAddress(const QUrl &url);
};

} // namespace pagemoor
