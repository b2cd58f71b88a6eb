/*
 * Fetches a book's question manifest and the state of its question sets, and turns both into
 * titles, labels and colours. When the feature is reported enabled, the constructor's subscription
 * takes the service from the user service and requests the manifest; its arrival publishes the
 * results, updates the reader and requests the states. The text methods only read what has arrived
 * so far, so they also give an answer before any reply. Callbacks hold a QPointer, because a reply
 * may come after this object is gone.
 */
#include "app/drillwise/DrillwiseViewModel.h"

#include "tessellor/platform/DrillwiseService.h"
#include "tessellor/platform/UserService.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseViewModel", text);
}

// Uses fputs, so a percent sign in a server message is not taken as a format. The flush makes the
// line appear at once even when stdout is a pipe.
void printLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

DrillwiseViewModel::DrillwiseViewModel(QString bookId, Reader reader, base::Publisher<bool> drillwiseIsEnabled,
                                       std::shared_ptr<tessellor::UserService> userService,
                                       AnonymousUserStorageEntityClient anonymousUserStore, QObject *parent)
    : QObject(parent)
    , m_anonymousUserStore(std::move(anonymousUserStore))
    , m_userService(std::move(userService))
    , m_reader(std::move(reader))
    , m_bookId(std::move(bookId))
{
    QPointer<DrillwiseViewModel> self(this);
    drillwiseIsEnabled
        .sink([self](const bool &enabled) {
            // Only true has an effect: a later false leaves the service and the manifest in place,
            // and each further true requests the manifest again.
            if (self && enabled && self->m_userService)
                self->setDrillwiseService(self->m_userService->drillwiseService());
        })
        .store(m_subscriptions);
}

DrillwiseViewModel::~DrillwiseViewModel() = default;

// Without a reader owner the questions count as hidden. Otherwise the choice is stored per book,
// under the key with the book's id appended.
bool DrillwiseViewModel::hideDrillwiseQuestionsInTheReader() const
{
    if (!m_reader.owner)
        return true;
    return m_anonymousUserStore.getBool(hideDrillwiseQuestionsInTheReaderKey + m_bookId);
}

// A null service stops further requests but keeps the data already received.
void DrillwiseViewModel::setDrillwiseService(std::shared_ptr<tessellor::DrillwiseService> service)
{
    m_service = std::move(service);
    if (!m_service)
        return;
    QPointer<DrillwiseViewModel> self(this);
    m_service->getManifest(m_bookId, [self](const tessellor::DrillwiseManifestStatus &status) {
        if (!self)
            return;
        if (status.kind == tessellor::DrillwiseManifestStatus::Kind::success)
            self->didReceiveManifest(status.value);
        else if (status.kind == tessellor::DrillwiseManifestStatus::Kind::failure && status.code == 403)
            self->m_publisherRestrictions.send(true);
    });
}

void DrillwiseViewModel::didReceiveManifest(std::shared_ptr<const tessellor::QNDrillwiseManifest> manifest)
{
    // Set before the manifest is published, so that a subscriber calling title() or isAssessment()
    // already sees the new sets. A null manifest is accepted: it counts as 0 sets, and the log
    // line shows version "unknown" and a creation time of 1970-01-01.
    m_enrichments = manifest ? manifest->getEnrichments() : nullptr;
    m_manifest.send(manifest);
    const QDateTime created = manifest && manifest->getCreatedAt() ? *manifest->getCreatedAt()
                                                                   : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const int count = m_enrichments ? m_enrichments->count() : 0;
    printLine(m_bookId + QStringLiteral(" QNDrillwiseManifest version: ")
              + (manifest ? manifest->getVersion() : QStringLiteral("unknown")) + QStringLiteral(" created: ")
              + created.toString(Qt::ISODate) + QStringLiteral(" count: ") + QString::number(count));
    m_hasDrillwise.send(count > 0);
    // A reader with hidden questions is given null in place of the manifest, which is still kept
    // here, and m_hasDrillwise still tells whether the book has any.
    if (m_reader.owner && m_reader.updateDrillwiseEnrichments)
        m_reader.updateDrillwiseEnrichments(hideDrillwiseQuestionsInTheReader() ? nullptr : manifest);
    refreshEnrichmentStatus();
}

// Does nothing until both service and manifest exist. Tokens set earlier are not lost:
// didReceiveManifest() calls this again and they are used then. On failure the previous states
// stay and the message is only logged.
void DrillwiseViewModel::refreshEnrichmentStatus()
{
    const auto manifest = m_manifest.value();
    if (!m_service || !manifest)
        return;
    QPointer<DrillwiseViewModel> self(this);
    m_service->getEnrichmentStatus(manifest, m_gutterTokens, [self](const tessellor::DrillwiseEnrichmentStatus &status) {
        if (!self)
            return;
        if (status.kind == tessellor::DrillwiseEnrichmentStatus::Kind::success)
            self->m_statuses.send(status.value);
        else if (status.kind == tessellor::DrillwiseEnrichmentStatus::Kind::failure)
            printLine(QStringLiteral("getEnrichmentStatusAsync failed: ") + status.message);
    });
}

void DrillwiseViewModel::setGutterTokens(QList<tessellor::QNDrillwiseEnrichmentToken> tokens)
{
    m_gutterTokens = std::move(tokens);
    refreshEnrichmentStatus();
}

std::optional<int> DrillwiseViewModel::state(tessellor::QNDrillwiseEnrichmentToken token) const
{
    const auto statuses = m_statuses.value();
    if (!statuses)
        return std::nullopt;
    return statuses->getState(token);
}

// Chooses the verb for the button and the spoken label. State 3 gives review and state 2 gives
// retry; state 0, an unlisted number or no state yet (turned into -1) gives start.
DrillwiseViewModel::Family DrillwiseViewModel::family(tessellor::QNDrillwiseEnrichmentToken token) const
{
    switch (state(token).value_or(-1)) {
    case 1:
    case 3:
        return Family::review;
    case 2:
        return Family::retry;
    default:
        return Family::start;
    }
}

// Also the null check for the text methods: once this is true, m_enrichments is set and they use
// it directly.
bool DrillwiseViewModel::isAssessment(tessellor::QNDrillwiseEnrichmentToken token) const
{
    return m_enrichments && m_enrichments->getType(token) == QLatin1String("assessments");
}

// Empty for anything but an assessment of one of the two known subtypes.
QString DrillwiseViewModel::title(tessellor::QNDrillwiseEnrichmentToken token) const
{
    if (!isAssessment(token))
        return {};
    const QString subType = m_enrichments->getSubType(token);
    if (subType == QLatin1String("summative"))
        return tr("Knowledge Check");
    if (subType == QLatin1String("formative"))
        return tr("Practice Questions");
    return {};
}

QString DrillwiseViewModel::buttonTitle(tessellor::QNDrillwiseEnrichmentToken token) const
{
    if (!isAssessment(token))
        return {};
    const QString subType = m_enrichments->getSubType(token);
    if (subType == QLatin1String("summative"))
        return tr("Knowledge Check");
    if (subType != QLatin1String("formative"))
        return {};
    // A count of 0 or 1 takes the singular. A formative set of 3 in state 2 gives "Retry Practice
    // Questions".
    const bool several = m_enrichments->getContentsCount(token) >= 2;
    switch (family(token)) {
    case Family::review:
        return several ? tr("Review Practice Questions") : tr("Review Practice Question");
    case Family::retry:
        return several ? tr("Retry Practice Questions") : tr("Retry Practice Question");
    case Family::start:
        break;
    }
    return several ? tr("Start Practice Questions") : tr("Start Practice Question");
}

// No value means that the state is missing or unlisted, which is different from state 0,
// "Incomplete".
std::optional<QString> DrillwiseViewModel::statusText(tessellor::QNDrillwiseEnrichmentToken token) const
{
    switch (state(token).value_or(-1)) {
    case 0:
        return tr("Incomplete");
    case 1:
        return tr("Complete");
    case 2:
        return tr("Incorrect");
    case 3:
        return tr("Correct");
    default:
        return std::nullopt;
    }
}

// Incomplete and unknown states share the grey, so only statusText() tells them apart.
QColor DrillwiseViewModel::statusColor(tessellor::QNDrillwiseEnrichmentToken token) const
{
    switch (state(token).value_or(-1)) {
    case 1:
        return QColor(QStringLiteral("#007FAD"));
    case 2:
        return QColor(255, 0, 0);
    case 3:
        return QColor(QStringLiteral("#048A04"));
    default:
        return QColor::fromRgbF(0.5, 0.5, 0.5);
    }
}

// Builds the spoken counterpart of buttonTitle(), adding the status and, for several questions,
// the count. Each wording is a complete sentence of its own, so that a translation can reorder its
// parts. An unknown status selects the wording without brackets, which avoids an empty pair.
QString DrillwiseViewModel::accessibilityLabel(tessellor::QNDrillwiseEnrichmentToken token) const
{
    if (!isAssessment(token))
        return {};
    const QString subType = m_enrichments->getSubType(token);
    const QString status = statusText(token).value_or(QString());
    if (subType == QLatin1String("summative")) {
        return status.isEmpty() ? tr("Open Knowledge Check in Pagemoor Drillwise")
                                : tr("Open (%1) Knowledge Check in Pagemoor Drillwise").arg(status);
    }
    if (subType != QLatin1String("formative"))
        return {};
    const int count = m_enrichments->getContentsCount(token);
    const bool several = count >= 2;
    switch (family(token)) {
    case Family::start:
        if (!several)
            return status.isEmpty() ? tr("Start Practice Question in Pagemoor Drillwise")
                                    : tr("Start (%1) Practice Question in Pagemoor Drillwise").arg(status);
        // Each arg() fills the lowest marker left, so the count must come before the status: 3
        // questions in state 0 give "Start 3 (Incomplete) Practice Questions in Pagemoor
        // Drillwise".
        return status.isEmpty() ? tr("Start %1 Practice Questions in Pagemoor Drillwise").arg(count)
                                : tr("Start %1 (%2) Practice Questions in Pagemoor Drillwise").arg(count).arg(status);
    case Family::review:
        if (!several)
            return status.isEmpty() ? tr("Review Practice Question in Pagemoor Drillwise")
                                    : tr("Review (%1) Practice Question in Pagemoor Drillwise").arg(status);
        return status.isEmpty() ? tr("Review %1 Practice Questions in Pagemoor Drillwise").arg(count)
                                : tr("Review %1 (%2) Practice Questions in Pagemoor Drillwise").arg(count).arg(status);
    case Family::retry:
        if (!several)
            return status.isEmpty() ? tr("Retry Practice Question in Pagemoor Drillwise")
                                    : tr("Retry (%1) Practice Question in Pagemoor Drillwise").arg(status);
        return status.isEmpty()
            ? tr("Retry (%1) Practice Questions in Pagemoor Drillwise").arg(count)
            : tr("Retry %1 (%2) Incorrect Practice Questions in Pagemoor Drillwise").arg(count).arg(status);
    }
    // Reached only if no case of the switch matched.
    return {};
}

} // namespace pagemoor
