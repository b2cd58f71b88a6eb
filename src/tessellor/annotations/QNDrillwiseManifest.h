#pragma once

#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tessellor {

// What the platform says of a book's practice questions: its sets, the
// version of the list and when it was made.
class QNDrillwiseManifest
{
public:
    QNDrillwiseManifest(std::shared_ptr<const QNDrillwiseEnrichmentCollection> enrichments, QString version,
                        std::optional<QDateTime> createdAt)
        : m_enrichments(std::move(enrichments)), m_version(std::move(version)), m_createdAt(std::move(createdAt))
    {
    }

    std::shared_ptr<const QNDrillwiseEnrichmentCollection> getEnrichments() const { return m_enrichments; }
    QString getVersion() const { return m_version; }
    std::optional<QDateTime> getCreatedAt() const { return m_createdAt; }

private:
    std::shared_ptr<const QNDrillwiseEnrichmentCollection> m_enrichments;
    QString m_version;
    std::optional<QDateTime> m_createdAt;
};

// How far the signed-in person got with each set asked about: 0 not done,
// 1 done (a knowledge check), 2 answered with mistakes, 3 answered right.
// A set not asked about answers 0.
class QNDrillwiseEnrichmentStatusCollection
{
public:
    enum State : int { incomplete = 0, complete = 1, incorrect = 2, correct = 3 };

    explicit QNDrillwiseEnrichmentStatusCollection(QHash<qint32, int> states = {}) : m_states(std::move(states)) { }

    int getState(QNDrillwiseEnrichmentToken token) const { return m_states.value(token.id, incomplete); }
    const QHash<qint32, int> &states() const { return m_states; }

private:
    QHash<qint32, int> m_states;
};

} // namespace tessellor
