/*
 * Serves the practice questions of catalogue books: a manifest of a book's sets, the stored state
 * of each set, and HTML pages for answering a set or viewing progress. getContentURL and
 * getProgressListUrl issue a random ticket that records account, book and set, and put it into the
 * page's address. handlePage turns the ticket back into that record and picks the page; answerPage
 * marks the answers and stores the state, which progressPage and getEnrichmentStatus read later.
 * Manifest, status and address answers go out through a zero timer, so callers receive them after
 * their call has returned.
 */
#include "tessellor/platform/local/LocalDrillwiseService.h"

#include "tessellor/platform/local/DrillwiseQuestionSets.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/core/TessellorError.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace tessellor {

namespace {

const QString kCodeNotFound = QStringLiteral("This book has no such question set.");

// Replaces the angle brackets, the ampersand and the double quote but leaves apostrophes, so
// attributes that hold escaped text must be in double quotes.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Every page: its own styles and script only, nothing loaded from anywhere,
// and forms that go to the platform's own pages. The class "dark" on its
// root gives it the dark appearance.
QByteArray page(const QString &title, const QString &body, const QString &script = {})
{
    // Only the title is escaped here; body and script go in as they are, so callers must escape
    // the text they place in them. The four values are filled in by one arg call, which keeps a
    // percent sign followed by a digit in the body from being taken for a placeholder.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
               "script-src 'unsafe-inline'; form-action %1:\">"
               "<title>%2</title><style>"
               ":root{color-scheme:light dark}"
               "body{font:14px/1.45 sans-serif;margin:16px;color:#1c1c1c;background:#fff}"
               "html.dark body{color:#e8e8e8;background:#1e1e1e}html.dark fieldset{border-color:#555}"
               "html.dark .right{color:#6fcf6f}html.dark .wrong{color:#ff7b7b}"
               "h1{font-size:18px;margin:0 0 12px}fieldset{border:1px solid #dadada;border-radius:8px;margin:0 0 12px;"
               "padding:8px 12px}legend{font-weight:600}label{display:block;margin:4px 0}"
               "button{font:inherit;padding:6px 14px;margin:4px 8px 4px 0;border-radius:6px;border:1px solid #2372bc;"
               "background:#2372bc;color:#fff;cursor:pointer}button.plain{background:transparent;color:inherit}"
               ".right{color:#048a04}.wrong{color:#c00000}li{margin:0 0 10px}"
               "</style></head><body>%3<script>%4</script></body></html>")
        .arg(QLatin1String(kPlatformPageScheme), escaped(title), body, script)
        .toUtf8();
}

PlatformPageResponse notFound()
{
    PlatformPageResponse response;
    response.status = 404;
    response.body = page(QStringLiteral("Not found"), QStringLiteral("<h1>This page does not exist.</h1>"));
    return response;
}

// The result points into the list passed in, which must outlive it. A temporary list will do only
// where the result is tested for null within the same expression.
const DrillwiseQuestionSet *findSet(const QList<DrillwiseQuestionSet> &sets, const QString &id)
{
    for (const DrillwiseQuestionSet &set : sets) {
        if (set.id == id)
            return &set;
    }
    return nullptr;
}

// These numbers are the ones answerPage stores; 0, the value used when there is no stored row,
// falls to the default.
QString stateText(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("Complete");
    case 2:
        return QStringLiteral("Incorrect");
    case 3:
        return QStringLiteral("Correct");
    default:
        return QStringLiteral("Incomplete");
    }
}

// The ticket travels as a query item because ticketOf looks for it there, whichever page is asked
// for.
QUrl pageUrl(const QString &path, const QString &ticket)
{
    QUrl url;
    url.setScheme(QLatin1String(kPlatformPageScheme));
    url.setHost(QLatin1String(LocalDrillwiseService::kHost));
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ticket"), ticket);
    url.setQuery(query);
    return url;
}

} // namespace

LocalDrillwiseService::LocalDrillwiseService(PlatformBackend &backend, std::function<QString()> accountId)
    : m_backend(backend), m_accountId(std::move(accountId))
{
}

LocalDrillwiseService::~LocalDrillwiseService() = default;

QCoro::Task<bool> LocalDrillwiseService::isDrillwiseEnabled(int)
{
    // Read from the settings on each call, so a change takes effect at once; with nothing stored
    // the feature is on. The int argument has no influence.
    co_return QSettings().value(QString::fromLatin1(kSettingKey), true).toBool();
}

// Builds the manifest even for a book without questions, which then has an empty list and still
// counts as success.
void LocalDrillwiseService::getManifest(const QString &bookId,
                                        std::function<void(const DrillwiseManifestStatus &)> callback)
{
    QList<QNDrillwiseEnrichmentCollection::Enrichment> enrichments;
    for (const DrillwiseQuestionSet &set : drillwiseQuestionSets(bookId)) {
        // A set whose CFI cannot be parsed has no place in the book and is left out of the
        // manifest, though progressPage still lists it.
        const auto location = QNBookLocation::fromText(set.cfi);
        if (!location)
            continue;
        enrichments.append({ set.id, set.type, set.subType, qint32(set.questions.size()), *location });
    }
    auto manifest = std::make_shared<const QNDrillwiseManifest>(
        std::make_shared<const QNDrillwiseEnrichmentCollection>(std::move(enrichments)),
        drillwiseQuestionSetsVersion(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    // Taken now, not when the timer fires, so the answer reflects who was signed in at the time of
    // the call.
    const bool signedIn = !m_accountId().isEmpty();
    // With m_context as the timer's context, the callback is dropped if that object is destroyed
    // first.
    QTimer::singleShot(0, &m_context, [callback = std::move(callback), manifest, signedIn] {
        if (!signedIn)
            callback(DrillwiseManifestStatus::failure(401, QStringLiteral("Nobody is signed in.")));
        else
            callback(DrillwiseManifestStatus::success(manifest));
    });
}

// Yields a map from token id to state. A missing account, a missing manifest and a database error
// all reach the callback as failure 500, told apart by the message.
void LocalDrillwiseService::getEnrichmentStatus(std::shared_ptr<const QNDrillwiseManifest> manifest,
                                                QList<QNDrillwiseEnrichmentToken> tokens,
                                                std::function<void(const DrillwiseEnrichmentStatus &)> callback)
{
    const QString account = m_accountId();
    const auto enrichments = manifest ? manifest->getEnrichments() : nullptr;
    QHash<qint32, int> states;
    bool failed = account.isEmpty() || !enrichments;
    QString message = account.isEmpty() ? QStringLiteral("Nobody is signed in.") : QStringLiteral("No manifest.");
    if (!failed) {
        // The manifest names its book through the sets' ids.
        try {
            for (const QNDrillwiseEnrichmentToken token : tokens) {
                const QString id = enrichments->getId(token);
                // A token with an empty id gets no entry at all, unlike a known set without a
                // stored result, which gets 0.
                if (id.isEmpty())
                    continue;
                const QVariant value = m_backend.database().scalar(
                    "SELECT state FROM drillwise_results WHERE account_id = ?1 AND enrichment_id = ?2",
                    { account, id });
                states.insert(token.id, value.isValid() ? value.toInt() : 0);
            }
        } catch (const std::exception &error) {
            failed = true;
            message = QString::fromUtf8(error.what());
        }
    }
    QTimer::singleShot(0, &m_context, [callback = std::move(callback), states, failed, message] {
        if (failed)
            callback(DrillwiseEnrichmentStatus::failure(500, message));
        else
            callback(DrillwiseEnrichmentStatus::success(
                std::make_shared<const QNDrillwiseEnrichmentStatusCollection>(states)));
    });
}

// The address is given out only for a set that exists in this book; otherwise the delegate gets
// 401 or 404 and no ticket is made.
void LocalDrillwiseService::getContentURL(const QString &bookId, const QString &enrichmentId,
                                          QNTaskDelegateForString *delegate)
{
    const QString account = m_accountId();
    if (account.isEmpty()) {
        answerAddress(delegate, {}, 401, QStringLiteral("Nobody is signed in."));
        return;
    }
    if (!findSet(drillwiseQuestionSets(bookId), enrichmentId)) {
        answerAddress(delegate, {}, 404, kCodeNotFound);
        return;
    }
    const QString ticket = issueTicket({ account, bookId, enrichmentId });
    answerAddress(delegate, pageUrl(QStringLiteral("/set"), ticket).toString(QUrl::FullyEncoded), 0, {});
}

void LocalDrillwiseService::getProgressListUrl(const QString &bookId, QNTaskDelegateForString *delegate)
{
    const QString account = m_accountId();
    if (account.isEmpty()) {
        answerAddress(delegate, {}, 401, QStringLiteral("Nobody is signed in."));
        return;
    }
    if (drillwiseQuestionSets(bookId).isEmpty()) {
        answerAddress(delegate, {}, 404, QStringLiteral("This book has no practice questions."));
        return;
    }
    // The empty set id marks a ticket for the progress page; handlePage refuses it for the
    // question pages.
    const QString ticket = issueTicket({ account, bookId, QString() });
    answerAddress(delegate, pageUrl(QStringLiteral("/progress"), ticket).toString(QUrl::FullyEncoded), 0, {});
}

// A code of 0 means success; with another code the address is ignored and the delegate gets an
// empty string with a network error.
void LocalDrillwiseService::answerAddress(QNTaskDelegateForString *delegate, const QString &address, int code,
                                          const QString &message)
{
    // The delegate may be gone by the time the timer fires, so it is held weakly and looked up
    // again there.
    WeakDelegate<QNTaskDelegateForString> weak(delegate);
    QTimer::singleShot(0, &m_context, [weak, address, code, message] {
        if (auto *d = weak.get()) {
            if (code == 0)
                d->onComplete(address, QNTaskError::none());
            else
                d->onComplete(QString(), QNTaskError(TessellorError::taskFailed(QNTaskErrorDomainEnum::network, code,
                                                                              message)));
        }
    });
}

// The ticket is kept in m_tickets only, so its address stops working once this service is gone.
QString LocalDrillwiseService::issueTicket(Ticket ticket)
{
    QString text;
    // Four 32-bit numbers make 32 hex digits. The padding keeps each part at 8 digits: 0x2a
    // becomes "0000002a".
    for (int i = 0; i < 4; ++i)
        text += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    m_tickets.insert(text, std::move(ticket));
    return text;
}

// The pointer leads into m_tickets and is good only until that table changes. Tickets are issued
// to non-empty accounts only, so signing out makes the comparison fail; signing in again makes the
// same ticket work again.
const LocalDrillwiseService::Ticket *LocalDrillwiseService::ticketOf(const QUrl &url) const
{
    const QString text = QUrlQuery(url).queryItemValue(QStringLiteral("ticket"));
    const auto it = m_tickets.constFind(text);
    // A ticket serves only the account it was given to, while it is signed in.
    if (text.isEmpty() || it == m_tickets.constEnd() || it->accountId != m_accountId())
        return nullptr;
    return &*it;
}

// Scheme and host must both match; the path is judged later, in handlePage.
bool LocalDrillwiseService::handles(const QUrl &url)
{
    return url.scheme() == QLatin1String(kPlatformPageScheme) && url.host() == QLatin1String(kHost);
}

// Returns 0 both for a set that was not answered and for one that is no longer in the book's list,
// even if a result for it is still stored.
int LocalDrillwiseService::state(const QString &accountId, const QString &bookId, const QString &enrichmentId) const
{
    if (!findSet(drillwiseQuestionSets(bookId), enrichmentId))
        return 0;
    const QVariant value = m_backend.database().scalar(
        "SELECT state FROM drillwise_results WHERE account_id = ?1 AND book_id = ?2 AND enrichment_id = ?3",
        { accountId, bookId, enrichmentId });
    return value.isValid() ? value.toInt() : 0;
}

// A wrong host, an unknown or foreign ticket and an unknown path all get the same 404 page. The
// ticket's kind must fit the path: without a set id it opens /progress only, with one it opens
// /set and /answer. The ticket is not used up, so a page can be reloaded.
PlatformPageResponse LocalDrillwiseService::handlePage(const PlatformPageRequest &request)
{
    if (!handles(request.url))
        return notFound();
    const Ticket *found = ticketOf(request.url);
    if (!found)
        return notFound();
    // Copied because found points into m_tickets, which could change while the page is being
    // built.
    const Ticket ticket = *found;
    const QString ticketText = QUrlQuery(request.url).queryItemValue(QStringLiteral("ticket"));
    const QString path = request.url.path();
    if (path == QLatin1String("/progress") && ticket.enrichmentId.isEmpty())
        return progressPage(ticket);
    if (path == QLatin1String("/set") && !ticket.enrichmentId.isEmpty())
        return setPage(ticket, ticketText);
    if (path == QLatin1String("/answer") && !ticket.enrichmentId.isEmpty()) {
        QUrlQuery form(request.url);
        // A posted form carries its answers in the body, but its ticket must still be in the
        // address, where it was checked above.
        if (request.method == "POST")
            form = QUrlQuery(QString::fromUtf8(request.body));
        return answerPage(ticket, ticketText, form);
    }
    return notFound();
}

PlatformPageResponse LocalDrillwiseService::setPage(const Ticket &ticket, const QString &ticketText) const
{
    // Kept in a variable because set points into it until the page is finished.
    const auto sets = drillwiseQuestionSets(ticket.bookId);
    const DrillwiseQuestionSet *set = findSet(sets, ticket.enrichmentId);
    if (!set)
        return notFound();
    const QString heading = set->subType == QLatin1String("summative") ? QStringLiteral("Knowledge Check")
                                                                       : QStringLiteral("Practice Questions");
    // Submitting a GET form replaces the query of its action, so the ticket goes along as a hidden
    // field, and the action is written without a query. The request then looks like
    // /answer?ticket=...&q0=1&q1=2.
    QString body = QStringLiteral("<h1>%1: %2</h1><form id=\"questions\" method=\"get\" action=\"%3\">"
                                  "<input type=\"hidden\" name=\"ticket\" value=\"%4\">")
                       .arg(heading, escaped(set->title),
                            escaped(pageUrl(QStringLiteral("/answer"), ticketText).adjusted(QUrl::RemoveQuery).toString()),
                            escaped(ticketText));
    for (int q = 0; q < set->questions.size(); ++q) {
        const DrillwiseQuestion &question = set->questions[q];
        // The prompt is filled in last, so a percent sign in it cannot be taken for a placeholder;
        // the choices below follow the same order.
        body += QStringLiteral("<fieldset><legend>%1. %2</legend>").arg(q + 1).arg(escaped(question.prompt));
        for (int c = 0; c < question.choices.size(); ++c)
            body += QStringLiteral("<label><input type=\"radio\" name=\"q%1\" value=\"%2\" id=\"q%1c%2\"> %3</label>")
                        .arg(q)
                        .arg(c)
                        .arg(escaped(question.choices[c]));
        body += QStringLiteral("</fieldset>");
    }
    body += QStringLiteral("<button type=\"submit\" id=\"submit\">Check Answers</button>"
                           "<button type=\"button\" class=\"plain\" id=\"close\">Close</button></form>");
    // Does nothing when the surrounding view offers no QNT object, instead of raising a script
    // error.
    const QString script = QStringLiteral("document.getElementById('close').addEventListener('click', function () {"
                                          " if (window.QNT) window.QNT.done(); });");
    PlatformPageResponse response;
    response.body = page(heading, body, script);
    return response;
}

// Marks the form against the set, stores the outcome and shows it with the right answers. Each
// request to this page stores a result, so a reload writes it again with a new time.
PlatformPageResponse LocalDrillwiseService::answerPage(const Ticket &ticket, const QString &ticketText,
                                                       const QUrlQuery &form)
{
    const auto sets = drillwiseQuestionSets(ticket.bookId);
    const DrillwiseQuestionSet *set = findSet(sets, ticket.enrichmentId);
    if (!set)
        return notFound();
    int right = 0;
    QString list;
    for (int q = 0; q < set->questions.size(); ++q) {
        const DrillwiseQuestion &question = set->questions[q];
        bool ok = false;
        // ok tells a missing answer from choice 0. An unanswered question gives empty text, which
        // converts to 0 with ok false; without the check it would count as right wherever the
        // first choice is the answer.
        const int given = form.queryItemValue(QStringLiteral("q%1").arg(q)).toInt(&ok);
        const bool correct = ok && given == question.answer;
        right += correct ? 1 : 0;
        // value() gives empty text for an index outside the choices, where operator[] would
        // require a valid one.
        list += QStringLiteral("<li><b>%1</b><br><span class=\"%2\">%3</span> %4</li>")
                    .arg(escaped(question.prompt), correct ? QStringLiteral("right") : QStringLiteral("wrong"),
                         correct ? QStringLiteral("Correct.") : QStringLiteral("Not quite."),
                         escaped(QStringLiteral("The answer: ") + question.choices.value(question.answer)));
    }
    // A knowledge check is done once answered; practice questions are right
    // when every answer is.
    const int state = set->subType == QLatin1String("summative") ? 1 : (right == set->questions.size() ? 3 : 2);
    // Example: "figures-reading" with q0=0 and q1=2 has 1 of 2 right and stores 2, Incorrect;
    // "figures-check" with q0=2 has none right but stores 1, Complete, being summative. There is
    // one row per account, book and set, so the latest attempt replaces an earlier one even if it
    // went worse.
    m_backend.database().execute(
        "INSERT INTO drillwise_results (account_id, book_id, enrichment_id, state, answered_at) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(account_id, book_id, enrichment_id) DO UPDATE SET state = excluded.state, answered_at = excluded.answered_at",
        { ticket.accountId, ticket.bookId, ticket.enrichmentId, state, QDateTime::currentMSecsSinceEpoch() });
    // The list goes in with the last arg call, so percent signs in the question texts stay as they
    // are. data-state carries the bare number for scripts, apart from the wording.
    const QString body
        = QStringLiteral("<h1 id=\"result\" data-state=\"%1\">%2 of %3 right: %4</h1><ol>%5</ol>"
                         "<button type=\"button\" id=\"again\">Try Again</button>"
                         "<button type=\"button\" class=\"plain\" id=\"done\">Done</button>")
              .arg(state)
              .arg(right)
              .arg(set->questions.size())
              .arg(stateText(state), list);
    // Try Again returns to the set with the same ticket, which still names the same account, book
    // and set.
    const QString script = QStringLiteral(
                               "document.getElementById('done').addEventListener('click', function () {"
                               " if (window.QNT) window.QNT.done(); });"
                               "document.getElementById('again').addEventListener('click', function () {"
                               " location.href = '%1'; });")
                               .arg(pageUrl(QStringLiteral("/set"), ticketText).toString(QUrl::FullyEncoded));
    PlatformPageResponse response;
    response.body = page(stateText(state), body, script);
    return response;
}

// Lists the book's sets in their order with the stored state of each; a set that was not answered
// shows as Incomplete.
PlatformPageResponse LocalDrillwiseService::progressPage(const Ticket &ticket) const
{
    QString list;
    QStringList places;
    const auto sets = drillwiseQuestionSets(ticket.bookId);
    for (int i = 0; i < sets.size(); ++i) {
        const DrillwiseQuestionSet &set = sets[i];
        const int st = state(ticket.accountId, ticket.bookId, set.id);
        // The button carries only the set's index; the script looks up the CFI under that index in
        // its places array, which keeps CFIs out of the markup.
        list += QStringLiteral("<li><b>%1</b> (%2, %3)<br><span>%4</span><br>"
                               "<button type=\"button\" class=\"plain go\" data-place=\"%5\">Go to the Question</button></li>")
                    .arg(escaped(set.title),
                         set.subType == QLatin1String("summative") ? QStringLiteral("Knowledge Check")
                                                                   : QStringLiteral("Practice Questions"))
                    .arg(set.questions.size() == 1 ? QStringLiteral("1 question")
                                                   : QStringLiteral("%1 questions").arg(set.questions.size()))
                    .arg(stateText(st))
                    .arg(i);
        // One entry is added on each pass without exception, since data-place relies on equal
        // positions. The CFI goes into a single-quoted script string unescaped, so it must contain
        // no apostrophe or backslash.
        places << QStringLiteral("'%1'").arg(set.cfi);
    }
    const QString body = QStringLiteral("<h1>Question Progress</h1><ol id=\"sets\">%1</ol>"
                                        "<button type=\"button\" id=\"flashcards\">Study Flashcards</button>"
                                        "<button type=\"button\" class=\"plain\" id=\"done\">Close</button>")
                             .arg(list);
    // dataset values are text, hence Number() before the lookup. With two sets, places holds two
    // CFIs and the second button, with data-place 1, goes to the second one.
    const QString script = QStringLiteral(
                               "var places = [%1];"
                               "document.querySelectorAll('button.go').forEach(function (b) {"
                               " b.addEventListener('click', function () {"
                               "  if (window.QNT) window.QNT.goToCFI(places[Number(b.dataset.place)]); }); });"
                               "document.getElementById('flashcards').addEventListener('click', function () {"
                               " if (window.QNT) window.QNT.showFlashcards(); });"
                               "document.getElementById('done').addEventListener('click', function () {"
                               " if (window.QNT) window.QNT.done(); });")
                               .arg(places.join(QLatin1Char(',')));
    PlatformPageResponse response;
    response.body = page(QStringLiteral("Question Progress"), body, script);
    return response;
}

} // namespace tessellor
