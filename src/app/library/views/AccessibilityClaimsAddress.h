#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

namespace pagemoor::accessibilityclaims {

// The built-in base address of the accessibility-claims service (the
// setting "Library/AccessibilityPanelBaseUrl"); the platform's address
// replaces it before each showing.
QString builtInBaseAddress();
// The host of the online reading site (the setting "Library/OnlineReadingHost").
QString onlineReadingHost();
// "https://<online reading host>/books/<id, encoded as one path segment>".
QString fixedBookAddress(const QString &fqid);

// The claims page of one book: the base address (http or https, with a host;
// its own path and query kept) with the query values "fqid", "locale",
// "theme", "mode" ("dark" or "light") and "bgColor" (hex without "#"), each
// percent-encoded, so no value can add or replace another. None for a base
// that is no web address or an empty identifier.
std::optional<QUrl> pageAddress(const QString &base, const QString &fqid, const QString &locale,
                                const QString &theme, bool dark, const QColor &background);

enum class Navigation { allow, openInBrowser, block };
// Where a navigation of the claims page may go: inside the tab only to the
// service itself (the base's scheme, exact host and port, under its path)
// or about:blank; a link the person clicked in the main frame to another
// web page opens in the browser; anything else (other schemes, frames,
// navigations without a click) is stopped.
Navigation decide(const QUrl &url, const QUrl &base, bool isMainFrame, bool userClickedLink);

} // namespace pagemoor::accessibilityclaims
