#pragma once

#include "tessellor/platform/DrillwiseService.h"
#include "tessellor/platform/PlatformPage.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace tessellor {

class PlatformBackend;

// Practice questions of the local platform: the question sets it keeps for
// some catalogue books (DrillwiseQuestionSets), the pages that ask them and
// list a book's sets, and each account's results. Offered while the platform
// setting "TessellorPlatform/DrillwiseEnabled" is on (on by default).
//
// A page is reached only through an address this service gave out for the
// account signed in then: a random ticket names the account, the book and
// the set, so a page never takes an account or a book from its address. A
// ticket lives as long as the process, and only for that account.
class LocalDrillwiseService : public DrillwiseService
{
public:
    static constexpr const char *kSettingKey = "TessellorPlatform/DrillwiseEnabled";
    static constexpr const char *kHost = "drillwise";

    LocalDrillwiseService(PlatformBackend &backend, std::function<QString()> accountId);
    ~LocalDrillwiseService() override;

    QCoro::Task<bool> isDrillwiseEnabled(int brandKey) override;
    void getManifest(const QString &bookId, std::function<void(const DrillwiseManifestStatus &)> callback) override;
    void getEnrichmentStatus(std::shared_ptr<const QNDrillwiseManifest> manifest, QList<QNDrillwiseEnrichmentToken> tokens,
                             std::function<void(const DrillwiseEnrichmentStatus &)> callback) override;
    void getContentURL(const QString &bookId, const QString &enrichmentId, QNTaskDelegateForString *delegate) override;
    void getProgressListUrl(const QString &bookId, QNTaskDelegateForString *delegate) override;

    // The question pages (kPlatformPageScheme addresses with the host kHost).
    static bool handles(const QUrl &url);
    PlatformPageResponse handlePage(const PlatformPageRequest &request);

    // An account's result on a set (0 when it has none).
    int state(const QString &accountId, const QString &bookId, const QString &enrichmentId) const;

private:
    struct Ticket
    {
        QString accountId;
        QString bookId;
        QString enrichmentId; // empty: the book's progress list
    };
    QString issueTicket(Ticket ticket);
    const Ticket *ticketOf(const QUrl &url) const;
    void answerAddress(QNTaskDelegateForString *delegate, const QString &address, int code, const QString &message);
    PlatformPageResponse setPage(const Ticket &ticket, const QString &ticketText) const;
    PlatformPageResponse answerPage(const Ticket &ticket, const QString &ticketText, const QUrlQuery &form);
    PlatformPageResponse progressPage(const Ticket &ticket) const;

    PlatformBackend &m_backend;
    std::function<QString()> m_accountId;
    QHash<QString, Ticket> m_tickets;
    // Answers are given from the event loop, never while a request is made.
    QObject m_context;
};

} // namespace tessellor
