#pragma once

#include "base/Reactive.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace pagemoor {

enum class LibraryWebViewType { classes = 0, explore = 1 };

// The model of one library web page (the catalogue or the classes page):
// its kind, title and the brand's link prefix; it fetches the page's
// address from the platform's locations and publishes it.
class LibraryWebViewModel
{
public:
    LibraryWebViewModel(LibraryWebViewType type, const QString &brandProtocol, const QString &title);

    LibraryWebViewType type() const { return m_type; }
    QString title() const { return m_title; }
    // The brand's link scheme followed by "://".
    QString brandedProtocol() const { return m_brandedProtocol; }

    // The page's address: none until loadUrls() found one, or when the platform has none.
    base::Published<std::optional<QUrl>> urls;
    QCoro::Task<> loadUrls();

private:
    LibraryWebViewType m_type;
    QString m_brandedProtocol;
    QString m_title;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pagemoor
