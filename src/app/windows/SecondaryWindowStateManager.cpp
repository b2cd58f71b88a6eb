/*
 * Keeps the frames of the main window and of the book, figure and flashcard windows in a key-value
 * store so that they can be put back later. Each secondary window has a group of keys sharing one
 * base, and three lists name the windows to restore; loadAllSavedStates() finds the groups through
 * these lists. saveAllWindowStates() rebuilds the lists from a snapshot, while saving a single
 * window at most adds to them. Secondary frames are fitted to the screens when written and again
 * when read, the main window's only when read. handleMergeAllWindows() empties everything and sets
 * a flag that keeps book windows out of later snapshots until it is cleared.
 */
#include "app/windows/SecondaryWindowStateManager.h"

#include "app/config/clients/MainThread.h"

#include <QGuiApplication>
#include <QScreen>

namespace pagemoor {

namespace {

// These prefixes are part of the stored keys, so changing one makes frames saved earlier
// unreachable. The width for a book with the id 42 is kept under sec-book-42-width.
const QString bookPrefix = QStringLiteral("sec-book-");
const QString figurePrefix = QStringLiteral("sec-figure-");
const QString flashPrefix = QStringLiteral("sec-flash-");
// Two decks of book 7 are listed as 7:::Verbs|||7:::Nouns.
const QString entrySeparator = QStringLiteral("|||");
const QString fieldSeparator = QStringLiteral(":::");
// The same names that writeFrame() writes and savedFrame() reads. A field added there has to be
// added here too, or removing an entry leaves it behind.
const QStringList frameNames = { QStringLiteral("screen"), QStringLiteral("minX"), QStringLiteral("minY"),
                                 QStringLiteral("width"), QStringLiteral("height") };

QString bookKeyBase(const QString &fqid)
{
    return bookPrefix + fqid + QLatin1Char('-');
}

QString figureKeyBase(const QString &fqid)
{
    return figurePrefix + fqid + QLatin1Char('-');
}

// Expects a title that has already been through safeTitle(); titles read back from the stored list
// are in that form.
QString flashKeyBase(const QString &fqid, const QString &safeTitle)
{
    return flashPrefix + fqid + QLatin1Char('-') + safeTitle + QLatin1Char('-');
}

bool overlaps(const QRect &frame, const QRect &screen)
{
    // Frames that only touch do not overlap: beside a screen from 0 to 1920, a frame starting at
    // 1920 is outside and one starting at 1919 is on it. The edges are added up by hand because
    // QRect::right() and bottom() are one less than position plus size.
    return frame.x() + frame.width() > screen.x() && frame.x() < screen.x() + screen.width()
        && frame.y() + frame.height() > screen.y() && frame.y() < screen.y() + screen.height();
}

QRect primaryGeometry()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The empty rectangle tells resolveFrame() that there is no screen to fit to.
    return screen ? screen->geometry() : QRect();
}

} // namespace

SecondaryWindowStateManager::SecondaryWindowStateManager() = default;

// The list of decks is split at bars, so a title must not contain any: A|B becomes A_B. Saving,
// looking up and removing all use this form, which keeps their keys the same.
QString SecondaryWindowStateManager::safeTitle(const QString &deckTitle)
{
    QString safe = deckTitle;
    return safe.replace(QLatin1Char('|'), QLatin1Char('_'));
}

QList<QRect> SecondaryWindowStateManager::screenGeometries()
{
    QList<QRect> geometries;
    for (QScreen *screen : QGuiApplication::screens())
        geometries << screen->geometry();
    return geometries;
}

int SecondaryWindowStateManager::screenIndexOf(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    const int index = screen ? int(screens.indexOf(screen)) : -1;
    // A frame whose centre lies on no screen is counted to the first one.
    return index < 0 ? 0 : index;
}

// Fits a frame to the screen it was saved on if it still overlaps that screen, otherwise to the
// primary one. An empty list stands for the screens connected now; in a given list the first
// screen counts as primary.
QRect SecondaryWindowStateManager::resolveFrame(int screenIndex, const QList<QRect> &given, const QRect &frame)
{
    const QList<QRect> screens = given.isEmpty() ? screenGeometries() : given;
    const QRect primary = given.isEmpty() ? primaryGeometry() : given.first();
    // With no screen known there is nothing to fit to, and the frame comes back unchanged.
    if (screens.isEmpty() || primary.isEmpty())
        return frame;
    int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    if (screenIndex >= 0 && screenIndex < screens.size() && overlaps(frame, screens.at(screenIndex))) {
        const QRect f = screens.at(screenIndex);
        const int right = f.x() + f.width();
        const int bottom = f.y() + f.height();
        if (x < f.x())
            x = f.x();
        // Past the right edge the window is narrowed and not moved: on a screen from 0 to 1000, x
        // 800 with width 400 keeps its x and gets width 200.
        if (x + w > right)
            w = right - x;
        // The height is cut before the vertical moves, so that lifting the bottom edge cannot push
        // the top off the screen.
        if (h > f.height())
            h = f.height();
        // A window sticking out at the top comes down; one sticking out at the bottom goes up.
        if (y < f.y())
            y = f.y();
        if (y + h > bottom)
            y = bottom - h;
        return QRect(x, y, w, h);
    }
    const QRect &m = primary;
    // On the primary screen the size is cut first and the window is then moved, not narrowed: with
    // a screen from 0 to 1000, x 1500 and width 400 become x 600 and width 400.
    w = std::min(w, m.width());
    h = std::min(h, m.height());
    if (x < m.x())
        x = m.x();
    if (x + w > m.x() + m.width())
        x = m.x() + m.width() - w;
    if (y < m.y())
        y = m.y();
    if (y + h > m.y() + m.height())
        y = m.y() + m.height() - h;
    return QRect(x, y, w, h);
}

void SecondaryWindowStateManager::writeFrame(const QString &keyBase, const QRect &frame, int screenIndex)
{
    // Fits to the screens of this moment. savedFrame() fits again when reading, since other
    // screens may be connected by then.
    const QRect r = resolveFrame(screenIndex, {}, frame);
    m_store->setInt(screenIndex, keyBase + QStringLiteral("screen"));
    m_store->setFloat(r.x(), keyBase + QStringLiteral("minX"));
    m_store->setFloat(r.y(), keyBase + QStringLiteral("minY"));
    m_store->setFloat(r.width(), keyBase + QStringLiteral("width"));
    m_store->setFloat(r.height(), keyBase + QStringLiteral("height"));
}

void SecondaryWindowStateManager::saveMainWindowFrame(const QRect &frame, int screenIndex)
{
    // Stored as given, without fitting; savedMainWindowFrame() does that by rules of its own.
    const AnonymousUserStorageEntityClient store = *m_store;
    store.setInt(screenIndex, QStringLiteral("window-pos-screen"));
    store.setFloat(frame.x(), QStringLiteral("window-pos-minX"));
    store.setFloat(frame.y(), QStringLiteral("window-pos-minY"));
    store.setFloat(frame.width(), QStringLiteral("window-pos-width"));
    store.setFloat(frame.height(), QStringLiteral("window-pos-height"));
}

void SecondaryWindowStateManager::saveBookWindow(const QString &fqid, const QRect &frame, int screenIndex,
                                                 bool addToList)
{
    writeFrame(bookKeyBase(fqid), frame, screenIndex);
    // saveAllWindowStates() passes false here, because it writes the whole list in one go at its
    // end.
    if (addToList)
        appendToIdList(fqid, QString::fromLatin1(bookListKey));
}

void SecondaryWindowStateManager::saveFigureViewer(const QString &fqid, int figureIndex,
                                                   const std::optional<QString> &figurePath, const QRect &frame,
                                                   int screenIndex)
{
    const QString base = figureKeyBase(fqid);
    m_store->setInt(figureIndex, base + QStringLiteral("figureIndex"));
    if (figurePath && !figurePath->isEmpty())
        m_store->setText(*figurePath, base + QStringLiteral("figurePath"));
    writeFrame(base, frame, screenIndex);
    appendToIdList(fqid, QString::fromLatin1(figureListKey));
}

void SecondaryWindowStateManager::saveFlashcardWindow(const QString &fqid, const QString &deckTitle,
                                                      const QRect &frame, int screenIndex)
{
    // The key and the list entry use the same safe title, because loading rebuilds the key from
    // the entry.
    const QString safe = safeTitle(deckTitle);
    writeFrame(flashKeyBase(fqid, safe), frame, screenIndex);
    addFlashcardEntry(fqid, safe);
}

QStringList SecondaryWindowStateManager::idList(const QString &listKey) const
{
    // Skipping empty parts turns an empty text into an empty list and not into a list with one
    // empty id. Ids are joined with commas, so an id must not contain one.
    return m_store->getText(listKey).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void SecondaryWindowStateManager::appendToIdList(const QString &fqid, const QString &listKey)
{
    QStringList ids = idList(listKey);
    // An id already listed keeps its place, so saving the same window again does not change the
    // list.
    if (ids.contains(fqid))
        return;
    ids << fqid;
    m_store->setText(ids.join(QLatin1Char(',')), listKey);
}

void SecondaryWindowStateManager::addFlashcardEntry(const QString &fqid, const QString &safeTitle)
{
    const QString key = QString::fromLatin1(flashcardListKey);
    const QString text = m_store->getText(key);
    // Splitting an empty text would give one empty entry, which would then be written back in
    // front of the new one.
    QStringList entries = text.isEmpty() ? QStringList() : text.split(entrySeparator);
    const QString entry = fqid + fieldSeparator + safeTitle;
    if (entries.contains(entry))
        return;
    entries << entry;
    m_store->setText(entries.join(entrySeparator), key);
}

void SecondaryWindowStateManager::setBookIdList(const QStringList &ids)
{
    if (ids.isEmpty())
        m_store->removeAttribute(QString::fromLatin1(bookListKey));
    else
        m_store->setText(ids.join(QLatin1Char(',')), QString::fromLatin1(bookListKey));
}

// Only the lists go; the frames stay in the store under their own keys until they are removed one
// by one.
void SecondaryWindowStateManager::clearLists()
{
    m_store->removeAttribute(QString::fromLatin1(bookListKey));
    m_store->setText(QString(), QString::fromLatin1(figureListKey));
    m_store->setText(QString(), QString::fromLatin1(flashcardListKey));
}

void SecondaryWindowStateManager::removeEntry(const QString &keyBase, const QStringList &names)
{
    for (const QString &name : names)
        m_store->removeAttribute(keyBase + name);
}

// The id list is left alone; saveAllWindowStates() and handleMergeAllWindows() see to the lists
// themselves.
void SecondaryWindowStateManager::removeBookEntry(const QString &fqid)
{
    removeEntry(bookKeyBase(fqid), frameNames);
}

void SecondaryWindowStateManager::removeFigureEntry(const QString &fqid)
{
    // A figure viewer has two keys besides its frame, and they go together with it.
    removeEntry(figureKeyBase(fqid),
                frameNames + QStringList { QStringLiteral("figureIndex"), QStringLiteral("figurePath") });
}

void SecondaryWindowStateManager::removeFlashcardEntry(const QString &fqid, const QString &deckTitle)
{
    removeEntry(flashKeyBase(fqid, safeTitle(deckTitle)), frameNames);
}

std::optional<QRect> SecondaryWindowStateManager::savedFrame(const QString &keyBase) const
{
    const AnonymousUserStorageEntityClient store = *m_store;
    // The screen key stands for the whole group: without it none of the other fields is read.
    if (!store.hasAttribute(keyBase + QStringLiteral("screen")))
        return std::nullopt;
    const int index = int(store.getInt(keyBase + QStringLiteral("screen")));
    const double x = store.getFloat(keyBase + QStringLiteral("minX"));
    const double y = store.getFloat(keyBase + QStringLiteral("minY"));
    const double w = store.getFloat(keyBase + QStringLiteral("width"));
    const double h = store.getFloat(keyBase + QStringLiteral("height"));
    // A width or height of zero or less counts as no saved frame.
    if (w <= 0 || h <= 0)
        return std::nullopt;
    // If the saved screen index no longer exists, resolveFrame() falls back on the primary screen.
    return resolveFrame(index, {}, QRect(qRound(x), qRound(y), qRound(w), qRound(h)));
}

std::optional<QRect> SecondaryWindowStateManager::savedBookWindowFrame(const QString &fqid) const
{
    return savedFrame(bookKeyBase(fqid));
}

std::optional<QRect> SecondaryWindowStateManager::savedFigureViewerFrame(const QString &fqid) const
{
    return savedFrame(figureKeyBase(fqid));
}

std::optional<QRect> SecondaryWindowStateManager::savedFlashcardWindowFrame(const QString &fqid,
                                                                            const QString &deckTitle) const
{
    return savedFrame(flashKeyBase(fqid, safeTitle(deckTitle)));
}

bool SecondaryWindowStateManager::hasSavedBookWindow(const QString &fqid) const
{
    // A frame can be stored without its id being listed, as saveBookWindow() may be told not to
    // add it, so both are checked.
    return idList(QString::fromLatin1(bookListKey)).contains(fqid) && savedBookWindowFrame(fqid).has_value();
}

SavedWindowStates SecondaryWindowStateManager::loadAllSavedStates() const
{
    assertMainThread("SecondaryWindowStateManager::loadAllSavedStates");
    SavedWindowStates states;
    const AnonymousUserStorageEntityClient store = *m_store;
    // An id without a usable frame is passed over and its list entry stays as it is; figures and
    // decks below are treated the same way.
    for (const QString &fqid : idList(QString::fromLatin1(bookListKey))) {
        const QString base = bookKeyBase(fqid);
        if (const auto frame = savedFrame(base))
            states.books.push_back({ fqid, int(store.getInt(base + QStringLiteral("screen"))), *frame });
    }
    for (const QString &fqid : idList(QString::fromLatin1(figureListKey))) {
        const QString base = figureKeyBase(fqid);
        const auto frame = savedFrame(base);
        if (!frame)
            continue;
        SavedFigureViewerState state;
        state.fqid = fqid;
        state.figureIndex = int(store.getInt(base + QStringLiteral("figureIndex")));
        // figurePath stays unset when the key is missing or its text is empty, so a caller sees
        // only one form of having no path.
        if (store.hasAttribute(base + QStringLiteral("figurePath"))) {
            const QString path = store.getText(base + QStringLiteral("figurePath"));
            if (!path.isEmpty())
                state.figurePath = path;
        }
        state.screenIndex = int(store.getInt(base + QStringLiteral("screen")));
        state.frame = *frame;
        states.figures.push_back(state);
    }
    const QString entries = store.getText(QString::fromLatin1(flashcardListKey));
    for (const QString &entry : entries.split(entrySeparator, Qt::SkipEmptyParts)) {
        const QStringList pieces = entry.split(fieldSeparator);
        // 7:::Verbs gives the pieces 7 and Verbs; an entry without the separator gives a single
        // piece and is passed over.
        if (pieces.size() < 2)
            continue;
        // The title from the list is already in its safe form and goes into the key as it is.
        const QString base = flashKeyBase(pieces.at(0), pieces.at(1));
        if (const auto frame = savedFrame(base)) {
            states.flashcards.push_back(
                { pieces.at(0), pieces.at(1), int(store.getInt(base + QStringLiteral("screen"))), *frame });
        }
    }
    return states;
}

std::optional<QRect> SecondaryWindowStateManager::savedMainWindowFrame(const QList<QRect> &given) const
{
    const AnonymousUserStorageEntityClient store = *m_store;
    double w = store.getFloat(QStringLiteral("window-pos-width"));
    double h = store.getFloat(QStringLiteral("window-pos-height"));
    // Without a size no main window frame has been saved, and the position is not looked at.
    if (w == 0 || h == 0)
        return std::nullopt;
    qint64 index = store.getInt(QStringLiteral("window-pos-screen"));
    double x = store.getFloat(QStringLiteral("window-pos-minX"));
    double y = store.getFloat(QStringLiteral("window-pos-minY"));
    const QList<QRect> screens = given.isEmpty() ? screenGeometries() : given;
    if (screens.isEmpty())
        return QRect(qRound(x), qRound(y), qRound(w), qRound(h));
    // An index that matches no screen, such as that of a monitor since unplugged, falls back on
    // the first screen.
    if (index < 0 || index >= screens.size())
        index = 0;
    const QRect f = screens.at(int(index));
    const double right = f.x() + f.width();
    const double bottom = f.y() + f.height();
    // The left edge is put right first, so that the test of the right edge sees the final x.
    if (x < f.x())
        x = f.x();
    // Unlike in resolveFrame(), a window past the right edge takes the full width: on a screen
    // from 0 to 1000, x 800 with width 400 becomes x 0 with width 1000.
    if (x + w > right) {
        x = f.x();
        w = f.width();
    }
    if (h > f.height())
        h = f.height();
    // The same holds for the bottom: on a screen from 0 to 800, y 300 with height 600 becomes y 0
    // with height 800.
    if (y + h > bottom) {
        y = f.y();
        h = f.height();
    }
    // The height is at most the screen's by now, so moving the top down keeps the bottom on the
    // screen.
    if (y < f.y())
        y = f.y();
    return QRect(qRound(x), qRound(y), qRound(w), qRound(h));
}

std::optional<QRect> SecondaryWindowStateManager::defaultMainWindowFrame()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // The available area leaves out what the system reserves, such as a taskbar or menu bar.
    const QRect area = screen->availableGeometry();
    const int w = qRound(area.width() * 0.9);
    const int h = qRound(area.height() * 0.9);
    // Centred in that area: 1000 by 800 at the origin gives a window of 900 by 720 at 50, 40.
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

bool SecondaryWindowStateManager::isMergeSuppressed() const
{
    const AnonymousUserStorageEntityClient store = *m_store;
    const QString key = QString::fromLatin1(mergeSuppressionKey);
    // A missing flag and a stored false mean the same: book windows are saved as usual.
    return store.hasAttribute(key) && store.getBool(key);
}

void SecondaryWindowStateManager::clearMergeSuppression()
{
    m_store->removeAttribute(QString::fromLatin1(mergeSuppressionKey));
}

void SecondaryWindowStateManager::saveAllWindowStates(bool isSignedIn, const std::vector<WindowSnapshotEntry> &windows)
{
    assertMainThread("SecondaryWindowStateManager::saveAllWindowStates");
    // While signed out, everything stored stays untouched, the lists included.
    if (!isSignedIn)
        return;
    // Read before clearLists() drops it; the end of this method needs it to find the books that
    // are no longer open.
    const QStringList old = idList(QString::fromLatin1(bookListKey));
    clearLists();
    const bool suppressed = isMergeSuppressed();
    QStringList saved;
    // The library's frame is found in a pass of its own, because the library may come after the
    // book windows in the snapshot. Without a library window the rectangle stays invalid and is
    // not compared.
    QRect library;
    for (const auto &window : windows) {
        if (window.kind == WindowSnapshotEntry::Kind::library)
            library = window.frame;
    }
    for (const auto &window : windows) {
        using Kind = WindowSnapshotEntry::Kind;
        if (window.kind == Kind::library || window.kind == Kind::other || window.mergedWithLibrary)
            continue;
        switch (window.kind) {
        case Kind::book: {
            // A book window lying over the library window is taken for one of its tabs.
            const auto near = [](const QRect &a, const QRect &b) {
                // Each value may differ by up to 2: with equal sizes, windows at 100, 100 and 102,
                // 99 match, while 103, 100 does not.
                return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2
                    && std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
            };
            // The flag holds back book windows only; figure viewers and reviews are still saved.
            // The break leaves the switch, and the loop goes on with the next window.
            if (suppressed || (library.isValid() && near(library, window.frame)) || window.fqid.isEmpty())
                break;
            // Two windows of one book share one group of keys, so the id is listed once and the
            // frame of the later window stays.
            if (!saved.contains(window.fqid))
                saved << window.fqid;
            saveBookWindow(window.fqid, window.frame, window.screenIndex, false);
            break;
        }
        case Kind::figureViewer:
            saveFigureViewer(window.fqid, window.figureIndex, window.figurePath, window.frame, window.screenIndex);
            break;
        case Kind::flashcardReview:
            saveFlashcardWindow(window.fqid, window.deckTitle, window.frame, window.screenIndex);
            break;
        default:
            break;
        }
    }
    setBookIdList(saved);
    // If 1, 2 and 3 were listed and only 2 is saved now, the frames of 1 and 3 are removed. When
    // nothing was saved, because of the flag for example, the frames of all the books listed
    // before go.
    for (const QString &fqid : old) {
        if (!saved.contains(fqid))
            removeBookEntry(fqid);
    }
}

void SecondaryWindowStateManager::handleMergeAllWindows()
{
    assertMainThread("SecondaryWindowStateManager::handleMergeAllWindows");
    // The frames can be found only through the lists, so they are removed first and the lists
    // cleared after them.
    for (const QString &fqid : idList(QString::fromLatin1(bookListKey)))
        removeBookEntry(fqid);
    for (const QString &fqid : idList(QString::fromLatin1(figureListKey)))
        removeFigureEntry(fqid);
    const QString entries = m_store->getText(QString::fromLatin1(flashcardListKey));
    for (const QString &entry : entries.split(entrySeparator, Qt::SkipEmptyParts)) {
        const QStringList pieces = entry.split(fieldSeparator);
        // The pieces go straight into the key, just as loadAllSavedStates() builds it.
        if (pieces.size() >= 2)
            removeEntry(flashKeyBase(pieces.at(0), pieces.at(1)), frameNames);
    }
    clearLists();
    // clearLists() does not touch this flag, so it outlasts later snapshots until
    // clearMergeSuppression() removes it.
    m_store->setBool(true, QString::fromLatin1(mergeSuppressionKey));
}

} // namespace pagemoor
