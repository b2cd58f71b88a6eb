#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tessellor {

// The URL scheme that carries book content into the web engine. Host "book"
// serves the files of the one book of a view; host "app" serves the view's
// own resources (MathJax). Nothing else is reachable from a page.
namespace BookScheme {

inline constexpr char name[] = "pagemoor-book";
inline constexpr char bookHost[] = "book";
inline constexpr char appHost[] = "app";

// Registers the scheme with the web engine. Call once, early, before any web
// engine object exists (the application's main, a test environment).
void registerBookScheme();

QUrl bookUrl(const QString &path, const QString &fragment = {});
// The document that holds fixed-layout pages side by side; the root of the
// book host, which no file of a book can be.
QUrl pagesUrl();
QUrl appUrl(const QString &path);
// A picture of the book read as a section of its own, at the picture's own
// path. A raster image shows in a page of the book host that holds it: the
// engine would show it alone as a document of its own making, drawn on a
// dark ground before the engine's script can give it the page's. An SVG
// document is its own, held from showing until that script has fitted it.
QUrl picturePageUrl(const QString &path);
bool isPicturePage(const QUrl &url);

// The container path of a book URL, normalised; empty when the URL is not a
// book URL or tries to leave the container.
QString containerPath(const QUrl &url);

// Removes "." and ".." segments; empty when the path climbs above the root.
QString normalisedPath(const QString &path);

} // namespace BookScheme

// Free alias kept for call sites that read better without the namespace.
inline void registerBookScheme()
{
    BookScheme::registerBookScheme();
}

} // namespace tessellor
