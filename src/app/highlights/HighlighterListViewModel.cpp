/*
 * Turns each list of highlighters the user service delivers into three published values and a
 * stored record of recent use. Construction connects the change notices, loads the record and only
 * then subscribes. Each delivery settles the active highlighter, sorts by label and then by use,
 * publishes the results and writes the record back. The label comparison and the GUID-indexed list
 * are helpers of that step.
 */
#include "app/highlights/HighlighterListViewModel.h"

#include "app/account/UserViewModel.h"
#include "app/config/clients/DateClient.h"
#include "app/config/dependencies/Dependencies.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/platform/UserService.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace pagemoor {

// Null entries and repeated GUIDs are skipped: A, null, B, A becomes A, B with the index A to 0
// and B to 1. The positions stay right because the list is only ever appended to.
OrderedHighlighters::OrderedHighlighters(const HighlighterList &list)
{
    for (const auto &highlighter : list) {
        if (!highlighter)
            continue;
        const QString guid = highlighter->getGUID();
        if (m_index.contains(guid))
            continue;
        // The size before the append is the position the new entry will take, so these two lines
        // must keep their order.
        m_index.insert(guid, int(m_list.size()));
        m_list.append(highlighter);
    }
}

HighlighterPointer OrderedHighlighters::value(const QString &guid) const
{
    const auto it = m_index.constFind(guid);
    return it == m_index.constEnd() ? nullptr : m_list.at(*it);
}

QStringList OrderedHighlighters::guids() const
{
    QStringList out;
    for (const auto &highlighter : m_list)
        out << highlighter->getGUID();
    return out;
}

// Both labels are cut into alternating runs of digits and other characters, and the first pair of
// runs that differs decides. For "Item 2" and "Item 10" the runs "Item " are equal, then "2" is
// shorter than "10", so the result is -1.
int compareLabels(const QString &a, const QString &b)
{
    // Runs of digits compare by value, everything else as the locale orders
    // it without regard to case ("Item 2" before "Item 10").
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a.at(i).isDigit();
        const bool digitB = b.at(j).isDigit();
        qsizetype endA = i;
        // The character at the start is of its own kind, so a run is at least one character long
        // and the outer loop moves on each time.
        while (endA < a.size() && a.at(endA).isDigit() == digitA)
            ++endA;
        qsizetype endB = j;
        while (endB < b.size() && b.at(endB).isDigit() == digitB)
            ++endB;
        const QString runA = a.mid(i, endA - i);
        const QString runB = b.mid(j, endB - j);
        int order = 0;
        if (digitA && digitB) {
            QString numberA = runA;
            QString numberB = runB;
            // Leading zeros go but the last digit stays, so "007" equals "7" and "000" becomes
            // "0". Comparing length first and text second needs no integer conversion, so long
            // runs of digits cannot overflow.
            while (numberA.size() > 1 && numberA.startsWith(QLatin1Char('0')))
                numberA.remove(0, 1);
            while (numberB.size() > 1 && numberB.startsWith(QLatin1Char('0')))
                numberB.remove(0, 1);
            order = numberA.size() != numberB.size() ? (numberA.size() < numberB.size() ? -1 : 1)
                                                     : numberA.compare(numberB);
        } else {
            order = QString::localeAwareCompare(runA.toCaseFolded(), runB.toCaseFolded());
            if (order == 0)
                order = runA.compare(runB, Qt::CaseInsensitive);
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    // All compared runs were equal, so the label with characters left over sorts last: "Item"
    // comes before "Item2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

HighlighterListViewModel::HighlighterListViewModel(QObject *parent)
    : HighlighterListViewModel(dependency<UserServiceKey>(), dependency<AnonymousUserStorageEntityClient>(), parent)
{
}

HighlighterListViewModel::HighlighterListViewModel(std::shared_ptr<tessellor::UserService> userService,
                                                   AnonymousUserStorageEntityClient anonymousUserStore,
                                                   QObject *parent)
    : QObject(parent), userService(std::move(userService)), anonymousUserStore(std::move(anonymousUserStore))
{
    // The notices are set before start(), so a list delivered during the subscription is announced
    // too.
    auto willChange = [this] { objectWillChange.send(base::Unit {}); };
    allHighlighters.setWillChange(willChange);
    activeHighlighter.setWillChange(willChange);
    myHighlighters.setWillChange(willChange);
    start();
}

HighlighterListViewModel::~HighlighterListViewModel() = default;

void HighlighterListViewModel::start()
{
    // The record must be loaded before subscribing: updateHighlighters() saves what is in memory,
    // and a delivery that came first would overwrite the stored times.
    loadRecentHighlighters();
    if (!userService)
        return;
    QPointer<HighlighterListViewModel> self(this);
    userService->observeHighlighters()
        .sink([self](const HighlighterList &list) {
            if (self)
                self->updateHighlighters(list);
        })
        .store(subscriptions);
}

HighlighterListViewModel *HighlighterListViewModel::forUser(UserViewModel *user)
{
    if (!user)
        return nullptr;
    // The user view model drops the list at sign-out; the next request after a sign-in makes a new one.
    return user->userObject<HighlighterListViewModel>([]() -> HighlighterListViewModel * {
        return dependency<UserServiceKey>() ? new HighlighterListViewModel() : nullptr;
    });
}

// Dropping the null entries first lets every later step use the pointers without a check. If
// several highlighters report themselves active, the first one counts; if none is active and all
// are subscribed ones, nothing is moved to the front or stamped.
void HighlighterListViewModel::updateHighlighters(const HighlighterList &delivered)
{
    HighlighterList list;
    for (const auto &highlighter : delivered) {
        if (highlighter)
            list.append(highlighter);
    }

    // The active one: the framework's, else the first own highlighter, made active.
    HighlighterPointer active;
    for (const auto &highlighter : list) {
        if (highlighter->isActive()) {
            active = highlighter;
            break;
        }
    }
    if (!active) {
        for (const auto &highlighter : list) {
            if (!highlighter->isSubscribed()) {
                active = highlighter;
                try {
                    active->makeActive();
                } catch (...) {
                    // The framework keeps its own choice; this list still leads with it.
                }
                break;
            }
        }
    }

    HighlighterList rest;
    for (const auto &highlighter : list) {
        if (highlighter != active)
            rest.append(highlighter);
    }
    // This label order is what remains visible among entries with equal use times, because the
    // second sort below is stable as well.
    std::stable_sort(rest.begin(), rest.end(), [](const HighlighterPointer &a, const HighlighterPointer &b) {
        return compareLabels(a->getLabel(), b->getLabel()) < 0;
    });

    const DateClient date = dependency<DateClient>();
    if (active) {
        rest.prepend(active);
        activeHighlighter = active;
        // The stamp of the current time normally puts the active highlighter first in the next
        // sort; having been prepended, it also stays ahead of an entry with the same time.
        _highlighterUsage.insert(active->getGUID(), date.now ? date.now() : QDateTime::currentDateTimeUtc());
    }

    // Recent use first; never-used ones keep the label order behind the others.
    const auto usage = [this](const HighlighterPointer &highlighter) {
        const auto it = _highlighterUsage.constFind(highlighter->getGUID());
        // The smallest possible number stands for never used. With A used at 5000, B never and C
        // at 9000, the order becomes C, A, B.
        return it == _highlighterUsage.constEnd() ? std::numeric_limits<qint64>::min() : it->toMSecsSinceEpoch();
    };
    std::stable_sort(rest.begin(), rest.end(), [&usage](const HighlighterPointer &a, const HighlighterPointer &b) {
        return usage(a) > usage(b);
    });

    allHighlighters = rest;
    saveRecentHighlighters();
    HighlighterList own;
    for (const auto &highlighter : rest) {
        if (!highlighter->isSubscribed())
            own.append(highlighter);
    }
    myHighlighters = OrderedHighlighters(own);
}

// The times in memory are cleared first and replaced only after the whole record has been read, so
// missing or malformed text leaves them empty rather than half filled.
void HighlighterListViewModel::loadRecentHighlighters()
{
    _highlighterUsage.clear();
    const QString text = anonymousUserStore.getText(QString::fromLatin1(recentHighlightersKey));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    QHash<QString, QDateTime> usage;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One member of another kind makes the whole record unreadable.
        if (!it.value().isDouble())
            return;
        const double seconds = it.value().toDouble();
        // Seconds may have a fraction, which is kept to the millisecond: 12.5 becomes 12500.
        usage.insert(it.key(), QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC));
    }
    _highlighterUsage = usage;
}

// Writes every known time, including those of highlighters absent from the latest delivery, since
// a delivery only adds or renews entries. Dividing by 1000.0 keeps the milliseconds: 12500 is
// stored as 12.5.
void HighlighterListViewModel::saveRecentHighlighters()
{
    QJsonObject object;
    for (auto it = _highlighterUsage.constBegin(); it != _highlighterUsage.constEnd(); ++it)
        object.insert(it.key(), double(it.value().toMSecsSinceEpoch()) / 1000.0);
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    anonymousUserStore.setText(QString::fromUtf8(json), QString::fromLatin1(recentHighlightersKey));
}

} // namespace pagemoor
