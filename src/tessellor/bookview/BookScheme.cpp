/*
 * Registers the book scheme with the web engine, builds the URLs under it and turns them back into
 * container paths. bookUrl and containerPath are a pair: one puts a slash before the path, the
 * other drops it in normalisedPath. An empty path stands for both the root and a refusal.
 */
#include "tessellor/bookview/BookScheme.h"

#include <QStringList>
#include <QWebEngineUrlScheme>

namespace tessellor::BookScheme {

void registerBookScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so pages behave as served over https; not local, so the page can
    // reach no file:// URL; CORS so same-origin rules hold between hosts.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString normalisedPath(const QString &path)
{
    // "a/./b//../c" gives "a/c", while "a/../../c" gives an empty path, as its second ".." finds
    // nothing left to remove.
    QStringList out;
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (out.isEmpty())
                return {};
            out.removeLast();
            continue;
        }
        if (part.contains(u'\\') || part.contains(QChar(0)))
            return {};
        out.append(part);
    }
    return out.join(u'/');
}

QUrl bookUrl(const QString &path, const QString &fragment)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(name));
    url.setHost(QString::fromLatin1(bookHost));
    // setPath takes the path as decoded text, so a percent sign in a file name stays literal and
    // survives the way back through containerPath.
    url.setPath(u'/' + path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

QUrl pagesUrl()
{
    return bookUrl(QString());
}

namespace {
const QString pictureQuery = QStringLiteral("pagemoor-picture");
}

QUrl picturePageUrl(const QString &path)
{
    QUrl url = bookUrl(path);
    url.setQuery(pictureQuery);
    return url;
}

bool isPicturePage(const QUrl &url)
{
    return url.query() == pictureQuery;
}

QUrl appUrl(const QString &path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(name));
    url.setHost(QString::fromLatin1(appHost));
    url.setPath(u'/' + path);
    return url;
}

QString containerPath(const QUrl &url)
{
    if (url.scheme() != QLatin1String(name) || url.host() != QLatin1String(bookHost))
        return {};
    // Decoded before it is split, so an encoded slash or dot segment is judged like a plain one.
    return normalisedPath(url.path(QUrl::FullyDecoded));
}

} // namespace tessellor::BookScheme
