// The practice-question state of one open book: the platform's manifest of
// its question sets, the signed-in person's progress on the sets the margin
// shows, and the texts, colours and spoken labels of a set.
#pragma once

#include "app/config/clients/UserStorageEntityClient.h"

#include "base/CancellableSet.h"
#include "base/CurrentValueSubject.h"
#include "base/Publisher.h"

#include "tessellor/annotations/QNDrillwiseManifest.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tessellor {
class DrillwiseService;
class UserService;
}

namespace pagemoor {

// GUI thread only. Answers of the service that come after the model is gone
// are dropped.
class DrillwiseViewModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString hideDrillwiseQuestionsInTheReaderKey
        = QStringLiteral("HideDrillwiseQuestionsInTheReaderKey");

    // The reader that shows the sets' icons: told the manifest (or none).
    struct Reader
    {
        QPointer<QObject> owner;
        std::function<void(std::shared_ptr<const tessellor::QNDrillwiseManifest>)> updateDrillwiseEnrichments;
    };

    DrillwiseViewModel(QString bookId, Reader reader, base::Publisher<bool> drillwiseIsEnabled,
                       std::shared_ptr<tessellor::UserService> userService,
                       AnonymousUserStorageEntityClient anonymousUserStore, QObject *parent = nullptr);
    ~DrillwiseViewModel() override;

    const base::CurrentValueSubject<bool> &hasDrillwise() const { return m_hasDrillwise; }
    const base::CurrentValueSubject<bool> &thisTitleHasPublisherRestrictions() const
    {
        return m_publisherRestrictions;
    }
    const base::CurrentValueSubject<std::shared_ptr<const tessellor::QNDrillwiseManifest>> &drillwiseManifest() const
    {
        return m_manifest;
    }
    const base::CurrentValueSubject<std::shared_ptr<const tessellor::QNDrillwiseEnrichmentStatusCollection>> &
    drillwiseStatusCollection() const
    {
        return m_statuses;
    }

    QString bookId() const { return m_bookId; }
    std::shared_ptr<tessellor::DrillwiseService> drillwiseService() const { return m_service; }
    std::shared_ptr<const tessellor::QNDrillwiseEnrichmentCollection> enrichments() const { return m_enrichments; }
    QList<tessellor::QNDrillwiseEnrichmentToken> gutterTokens() const { return m_gutterTokens; }

    // A stored true for this book keeps the questions out of the reader;
    // true too once the reader is gone.
    bool hideDrillwiseQuestionsInTheReader() const;

    void refreshEnrichmentStatus();
    void setGutterTokens(QList<tessellor::QNDrillwiseEnrichmentToken> tokens);

    QString title(tessellor::QNDrillwiseEnrichmentToken token) const;
    QString buttonTitle(tessellor::QNDrillwiseEnrichmentToken token) const;
    std::optional<QString> statusText(tessellor::QNDrillwiseEnrichmentToken token) const;
    QColor statusColor(tessellor::QNDrillwiseEnrichmentToken token) const;
    QString accessibilityLabel(tessellor::QNDrillwiseEnrichmentToken token) const;

private:
    enum class Family { start, review, retry };
    void setDrillwiseService(std::shared_ptr<tessellor::DrillwiseService> service);
    void didReceiveManifest(std::shared_ptr<const tessellor::QNDrillwiseManifest> manifest);
    std::optional<int> state(tessellor::QNDrillwiseEnrichmentToken token) const;
    Family family(tessellor::QNDrillwiseEnrichmentToken token) const;
    bool isAssessment(tessellor::QNDrillwiseEnrichmentToken token) const;

    AnonymousUserStorageEntityClient m_anonymousUserStore;
    std::shared_ptr<tessellor::UserService> m_userService;
    base::CurrentValueSubject<bool> m_hasDrillwise { false };
    base::CurrentValueSubject<bool> m_publisherRestrictions { false };
    Reader m_reader;
    QString m_bookId;
    base::CancellableSet m_subscriptions;
    std::shared_ptr<tessellor::DrillwiseService> m_service;
    std::shared_ptr<const tessellor::QNDrillwiseEnrichmentCollection> m_enrichments;
    base::CurrentValueSubject<std::shared_ptr<const tessellor::QNDrillwiseManifest>> m_manifest { nullptr };
    base::CurrentValueSubject<std::shared_ptr<const tessellor::QNDrillwiseEnrichmentStatusCollection>> m_statuses {
        nullptr
    };
    QList<tessellor::QNDrillwiseEnrichmentToken> m_gutterTokens;
};

} // namespace pagemoor
