// A book's reading state written into an application home's store before the
// application starts there, as the reader itself would have kept it: the
// store of the installation's anonymous user, in the application's data folder.
#pragma once

#include "support/AppProcess.h"

#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

namespace apptest {

// Whether `write` stored what it writes under `home`, in the store of the
// installation's anonymous user.
inline bool storeForAnonymousUser(const QString &home,
                                  const std::function<bool(tessellor::StorageEntity &user)> &write)
{
    std::shared_ptr<tessellor::StorageDatabase> store;
    try {
        store = tessellor::StorageDatabase::open(home + "/data/Pagemoor/Pagemoor/tessellor/storage.sqlite",
                                                 tessellor::StorageDatabase::UpgradePolicy::perform);
    } catch (const tessellor::TessellorError &) {
        return false;
    }
    const auto root = store->root();
    const QString guidKey = QStringLiteral("TessellorAnonymousUserGuid");
    QString guid = root->getText(guidKey);
    if (guid.isEmpty()) {
        guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!root->setText(guid, guidKey))
            return false;
    }
    const auto user = root->getOrCreateChild(guid);
    bool stored = user && write(*user);
    stored = store->checkpoint() && stored;
    store->close();
    return stored;
}

// Whether the books `ids` were stored under `home` as books whose contents
// panel was closed when they were last read: each opens with nothing beside
// its page.
inline bool storeContentsClosed(const QString &home, const QStringList &ids)
{
    return storeForAnonymousUser(home, [&](tessellor::StorageEntity &user) {
        for (const QString &id : ids) {
            const auto book = user.getOrCreateChild(QStringLiteral("BookStateEntity_") + id);
            if (!book || !book->setBool(false, QStringLiteral("ShowTOCOnOpen")))
                return false;
        }
        return true;
    });
}

// Whether the book `id`'s figure window and its flashcard review of the deck
// `deck` were stored under `home` as open at `figures` and `flashcards` when
// the last session ended, each in a window of its own on the first screen.
inline bool storeFiguresAndFlashcardsOpen(const QString &home, const QString &id, const QRect &figures,
                                          const QString &deck, const QRect &flashcards)
{
    return storeForAnonymousUser(home, [&](tessellor::StorageEntity &user) {
        const auto frame = [&](const QString &base, const QRect &at) {
            return user.setInt(0, base + QStringLiteral("screen")) && user.setFloat(at.x(), base + QStringLiteral("minX"))
                && user.setFloat(at.y(), base + QStringLiteral("minY"))
                && user.setFloat(at.width(), base + QStringLiteral("width"))
                && user.setFloat(at.height(), base + QStringLiteral("height"));
        };
        const QString figureBase = QStringLiteral("sec-figure-") + id + u'-';
        return frame(figureBase, figures) && user.setInt(0, figureBase + QStringLiteral("figureIndex"))
            && user.setText(id, QStringLiteral("sec-figure-fqids"))
            && frame(QStringLiteral("sec-flash-") + id + u'-' + deck + u'-', flashcards)
            && user.setText(id + QStringLiteral(":::") + deck, QStringLiteral("sec-flash-entries"));
    });
}

// Whether the application has opened `times` books, none of them with its
// contents panel beside the page.
[[nodiscard]] inline bool openedWithContentsClosed(const RunningApplication &app, int times = 1)
{
    return app.waitForLog(QStringLiteral("contents panel installed with "), times, 60000)
        && app.count(QStringLiteral("top-level entries, open")) == 0;
}

} // namespace apptest
