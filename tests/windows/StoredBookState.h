// A book's reading state written into an application home's store before the
// application starts there, as the reader itself would have kept it: the
// store of the installation's anonymous user, in the application's data folder.
#pragma once

#include "support/AppProcess.h"

#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace apptest {

// Whether the books `ids` were stored under `home` as books whose contents
// panel was closed when they were last read: each opens with nothing beside
// its page.
inline bool storeContentsClosed(const QString &home, const QStringList &ids)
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
    bool stored = user != nullptr;
    for (const QString &id : ids) {
        const auto book = stored ? user->getOrCreateChild(QStringLiteral("BookStateEntity_") + id) : nullptr;
        stored = book && book->setBool(false, QStringLiteral("ShowTOCOnOpen"));
    }
    stored = store->checkpoint() && stored;
    store->close();
    return stored;
}

// Whether the application has opened `times` books, none of them with its
// contents panel beside the page.
[[nodiscard]] inline bool openedWithContentsClosed(const RunningApplication &app, int times = 1)
{
    return app.waitForLog(QStringLiteral("contents panel installed with "), times, 60000)
        && app.count(QStringLiteral("top-level entries, open")) == 0;
}

} // namespace apptest
