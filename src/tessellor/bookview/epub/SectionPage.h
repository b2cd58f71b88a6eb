#pragma once

#include "tessellor/bookview/epub/FrameWatch.h"
#include "tessellor/bookview/epub/PageState.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"

#include <QObject>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QQuickWidget;
class QWebChannel;
class QWebEngineView;

namespace tessellor {

class BookPage;
class BookPageBridge;

// One web page of the book view with what it is shown through and talks
// over: its view in the book view's widget, its channel and the bridge the
// engine's script sees. Its commands are numbered from one count shared by
// every page of the book view: a page made ahead and then shown names in its
// reports numbers the shown page's count goes on from. It keeps the section
// it holds, its state as last taken, and its own frame watch. It tells when
// the engine could not load what it was asked to, and puts the engine's
// script into a section by hand where the web engine did not.
class SectionPage : public QObject
{
    Q_OBJECT
public:
    // Makes `page` (now this one's) a page of the book: its settings, the
    // engine's script, its channel and bridge, and its view in `container`.
    SectionPage(BookPage *page, QWidget *container, int &commandCount, QObject *parent);
    ~SectionPage() override;

    BookPage *page() const { return m_page; }
    QWebEngineView *view() const { return m_view; }
    BookPageBridge *bridge() const { return m_bridge; }
    // The view's surface, made with the page's renderer; null before it.
    QQuickWidget *surface() const;
    FrameWatch &frame() { return m_frame; }
    // The view is shown in a window on the screen.
    bool isOnScreen() const;
    // The view is shown in a window that is exposed, its surface made or not.
    bool isInExposedWindow() const;

    // The engine's script, as every page of the book runs it: its parts
    // (resources of the book view, by name), one after the other.
    static QString engineScript();
    static QStringList engineScriptParts();

    // Sends a command, numbered; returns its number.
    int send(const QVariantMap &command);
    // Sends a command that moves the page (a place, a turn, a new layout):
    // its reports from before it took it are no longer of its place.
    void sendMove(const QVariantMap &command);
    int awaitedSequence() const { return m_awaitedSequence; }
    // Reports from before the newest command sent are of a place left.
    void awaitNewest() { m_awaitedSequence = m_commandCount; }
    void setAwaitedSequence(int sequence) { m_awaitedSequence = sequence; }
    bool isCurrent(const PageState &state) const { return state.sequence >= m_awaitedSequence; }

    // Loads `url`, the next load being the engine's own.
    void load(const QUrl &url);
    // Puts `command` (an opening, numbered here) into the next load, with
    // `highlights` (empty for none), so that the page lays itself out as
    // soon as it is parsed; returns it as sent.
    QVariantMap carryOpening(const QUrl &url, QVariantMap command, const QString &highlights);
    const QVariantMap &opening() const { return m_opening; }
    void setOpening(const QVariantMap &opening) { m_opening = opening; }

    // What the page holds: a section, opened at a place (none: where the
    // load said), at the view's size then.
    int section() const { return m_section; }
    const std::optional<BookViewLocation> &target() const { return m_target; }
    const QVariantMap &targetData() const { return m_targetData; }
    QSize laidOutSize() const { return m_size; }
    void hold(int section, const std::optional<BookViewLocation> &target, const QVariantMap &targetData,
              QSize size);
    void letGo();
    // The engine's script answered over the bridge for the section.
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }
    // Whether the page opened itself with what its load carried.
    bool openedItself() const { return m_openedItself; }
    void setOpenedItself(bool opened) { m_openedItself = opened; }

    // The page's state as last taken from its reports.
    const PageState &state() const { return m_state; }
    void setState(const PageState &state) { m_state = state; }
    PageState &state() { return m_state; }
    int reportedSequence() const { return m_reportedSequence; }
    void setReportedSequence(int sequence) { m_reportedSequence = sequence; }

    // Reports of `types` the page makes once ready are kept, not told, for
    // those who listen once it shows (a page made ahead under the shown one):
    // `releaseHeld` tells them and holds no more; `clearHeld` drops them.
    void holdReports(const QSet<QString> &types) { m_heldTypes = types; }
    void releaseHeld();
    void clearHeld() { m_held.clear(); }

    // A rectangle the page reported, as a menu location in the book view.
    QNPopupMenuLocation menuLocation(const QVariant &pageRect) const;

signals:
    // Every report of the page's script, as it comes (held ones once released).
    void reported(const QVariantMap &event);
    // The engine could not load the section last asked for (its error, if it
    // tells one).
    void loadFailed(const QString &error);

private:
    void onReport(const QVariantMap &event);
    void injectEngineLate();

    BookPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    QWebChannel *m_channel = nullptr;
    BookPageBridge *m_bridge = nullptr;
    int &m_commandCount;
    int m_awaitedSequence = 0;
    QUrl m_loading; // the address last asked for
    int m_loads = 0;
    int m_reportedSequence = 0;
    QVariantMap m_opening;
    int m_section = -1;
    std::optional<BookViewLocation> m_target;
    QVariantMap m_targetData;
    QSize m_size;
    bool m_ready = false;
    bool m_openedItself = true;
    PageState m_state;
    QSet<QString> m_heldTypes;
    QList<QVariantMap> m_held;
    FrameWatch m_frame;
};

} // namespace tessellor
