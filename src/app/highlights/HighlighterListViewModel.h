#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "base/Reactive.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

namespace tessellor {
class QNHighlighter;
class UserService;
}

namespace pagemoor {

class UserViewModel;

using HighlighterPointer = std::shared_ptr<tessellor::QNHighlighter>;
using HighlighterList = QList<HighlighterPointer>;

// Labels in the order a file browser lists names: case ignored, runs of
// digits by value. Negative, zero or positive.
int compareLabels(const QString &a, const QString &b);

// Highlighters in a fixed order, each GUID at most once (the first one given wins).
class OrderedHighlighters
{
public:
    OrderedHighlighters() = default;
    explicit OrderedHighlighters(const HighlighterList &list);

    const HighlighterList &list() const { return m_list; }
    int size() const { return int(m_list.size()); }
    bool isEmpty() const { return m_list.isEmpty(); }
    bool contains(const QString &guid) const { return m_index.contains(guid); }
    HighlighterPointer value(const QString &guid) const;
    QStringList guids() const;

private:
    HighlighterList m_list;
    QHash<QString, int> m_index;
};

// The signed-in user's one list of highlighters, shared by every reader
// window. It follows the user service's stream of highlighters, picks the
// active one (making the first own highlighter active when none is), orders
// the list by recent use and publishes all highlighters, the active one and
// the user's own ones. When each highlighter was last seen active is kept
// under "RecentHighlighters" in the anonymous user's store as a JSON object
// of seconds since 1970. GUI thread only.
class HighlighterListViewModel : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *recentHighlightersKey = "RecentHighlighters";

    // The user service and the store of the dependency container.
    explicit HighlighterListViewModel(QObject *parent = nullptr);
    HighlighterListViewModel(std::shared_ptr<tessellor::UserService> userService,
                             AnonymousUserStorageEntityClient anonymousUserStore, QObject *parent = nullptr);
    ~HighlighterListViewModel() override;

    // The list made on first use for `user` and kept until that user signs
    // out; none without a user or a user service.
    static HighlighterListViewModel *forUser(UserViewModel *user);

    base::Published<HighlighterList> allHighlighters;
    base::Published<HighlighterPointer> activeHighlighter { nullptr };
    base::Published<OrderedHighlighters> myHighlighters;
    // Before any of the three changes.
    base::PassthroughSubject<base::Unit> objectWillChange;

    void updateHighlighters(const HighlighterList &delivered);
    void loadRecentHighlighters();
    void saveRecentHighlighters();
    const QHash<QString, QDateTime> &highlighterUsage() const { return _highlighterUsage; }

private:
    void start();

    std::shared_ptr<tessellor::UserService> userService;
    AnonymousUserStorageEntityClient anonymousUserStore;
    base::CancellableSet subscriptions;
    QHash<QString, QDateTime> _highlighterUsage;
};

} // namespace pagemoor
