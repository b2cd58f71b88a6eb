#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace pagemoor {

// The covers of the catalogue's hits for the QML build
// ("image://explorecover/<title id>/<version>"): the pictures the hits
// downloaded, kept while results hold their titles. A title without one
// gives the default cover.
class QmlExploreCovers : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "explorecover";

    QmlExploreCovers();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Main thread only. Keeps `image` for the title and gives its address
    // (a new one for each new picture); none for a null image.
    static QString store(const QString &fqid, const QImage &image);
    // Results showing the title hold it; its picture goes when the last
    // lets go (each search's covers would otherwise stay for good).
    static void hold(const QString &fqid);
    static void release(const QString &fqid);
};

// Gives the engine the catalogue covers, once.
void installExploreCovers(QQmlEngine *engine);

} // namespace pagemoor
