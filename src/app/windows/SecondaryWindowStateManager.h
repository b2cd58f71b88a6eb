#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QScreen;

namespace pagemoor {

struct SavedBookWindowState
{
    QString fqid;
    int screenIndex = 0;
    QRect frame;
};

struct SavedFlashcardWindowState
{
    QString fqid;
    // The deck title in its stored (safe) form: every "|" is a "_".
    QString safeDeckTitle;
    int screenIndex = 0;
    QRect frame;
};

struct SavedFigureViewerState
{
    QString fqid;
    int figureIndex = 0;
    std::optional<QString> figurePath;
    int screenIndex = 0;
    QRect frame;
};

struct SavedWindowStates
{
    std::vector<SavedBookWindowState> books;
    std::vector<SavedFigureViewerState> figures;
    std::vector<SavedFlashcardWindowState> flashcards;
};

// One window as a snapshot sees it.
struct WindowSnapshotEntry
{
    enum class Kind { library, book, figureViewer, flashcardReview, other };
    Kind kind = Kind::other;
    QString fqid;
    QString deckTitle;
    int figureIndex = 0;
    std::optional<QString> figurePath;
    QRect frame;
    int screenIndex = 0;
    // Shares its tabs with the library window.
    bool mergedWithLibrary = false;
};

// The frames of the library window and of the separate book, figure-viewer
// and flashcard-review windows, kept in the anonymous user's storage so
// that the windows come back where the person left them. Frames are
// window geometries in screen coordinates (origin top left).
class SecondaryWindowStateManager
{
public:
    static constexpr const char *bookListKey = "sec-book-fqids";
    static constexpr const char *figureListKey = "sec-figure-fqids";
    static constexpr const char *flashcardListKey = "sec-flash-entries";
    static constexpr const char *mergeSuppressionKey = "sec-suppress-book-secondary-after-merge";

    SecondaryWindowStateManager();

    // The deck title as it goes into keys and entries: "|" becomes "_".
    static QString safeTitle(const QString &deckTitle);

    // Saving.
    void saveMainWindowFrame(const QRect &frame, int screenIndex);
    void saveBookWindow(const QString &fqid, const QRect &frame, int screenIndex, bool addToList);
    void saveFigureViewer(const QString &fqid, int figureIndex, const std::optional<QString> &figurePath,
                          const QRect &frame, int screenIndex);
    void saveFlashcardWindow(const QString &fqid, const QString &deckTitle, const QRect &frame,
                             int screenIndex);
    void appendToIdList(const QString &fqid, const QString &listKey);
    void addFlashcardEntry(const QString &fqid, const QString &safeTitle);
    void setBookIdList(const QStringList &ids);
    void clearLists();
    void removeBookEntry(const QString &fqid);
    void removeFigureEntry(const QString &fqid);
    void removeFlashcardEntry(const QString &fqid, const QString &deckTitle);

    // Reading.
    QStringList idList(const QString &listKey) const;
    std::optional<QRect> savedBookWindowFrame(const QString &fqid) const;
    std::optional<QRect> savedFigureViewerFrame(const QString &fqid) const;
    std::optional<QRect> savedFlashcardWindowFrame(const QString &fqid, const QString &deckTitle) const;
    bool hasSavedBookWindow(const QString &fqid) const;
    SavedWindowStates loadAllSavedStates() const;
    // The library window's saved frame fitted to the screens (their
    // geometries; the primary screen's when empty); none when nothing was saved.
    std::optional<QRect> savedMainWindowFrame(const QList<QRect> &screens = {}) const;
    // 90 % of the primary screen, centred on it; none without a screen.
    static std::optional<QRect> defaultMainWindowFrame();

    // The snapshot: rewrites the lists from the windows open now (only
    // while someone is signed in).
    void saveAllWindowStates(bool isSignedIn, const std::vector<WindowSnapshotEntry> &windows);
    // After all windows were merged into the library window's tabs: the
    // separate windows are forgotten until the next launch.
    void handleMergeAllWindows();
    void clearMergeSuppression();
    bool isMergeSuppressed() const;

    // Fits a frame onto the screens present: onto its own screen when it
    // overlaps it, else onto the primary screen. An empty list means the
    // application's screens.
    static QRect resolveFrame(int screenIndex, const QList<QRect> &screens, const QRect &frame);
    static QList<QRect> screenGeometries();
    static int screenIndexOf(const QRect &frame);

private:
    std::optional<QRect> savedFrame(const QString &keyBase) const;
    void writeFrame(const QString &keyBase, const QRect &frame, int screenIndex);
    void removeEntry(const QString &keyBase, const QStringList &names);

    Dependency<AnonymousUserStorageEntityClient> m_store;
};

} // namespace pagemoor
