#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

// The book a notification is about: its identifier and a way to load its
// cover as PNG (or any image format) bytes, nothing when it has none.
struct NotificationBook
{
    QString fqid;
    std::function<QCoro::Task<std::optional<QByteArray>>()> loadCover;

    // From a live book; a cover that cannot be read counts as none.
    static std::shared_ptr<NotificationBook> fromBook(const std::shared_ptr<tessellor::Book> &book);
};

} // namespace pagemoor
