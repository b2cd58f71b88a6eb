#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/windows/WindowContent.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
class QNBookLocation;
} // namespace tessellor

namespace pagemoor {

class AboutCoordinator;
class FlashcardDeckViewModel;
class SettingsCoordinator;
class SettingsViewController;
class UpdateWrangler;
class WindowManager;

// The windows beside the books: a book's figure viewers and flashcard
// reviews (tabs beside the book or windows of their own, by the user's
// settings) and the utility windows that exist once each (Settings, About,
// the read-aloud bar). GUI thread only.
class SecondaryWindows : public QObject
{
    Q_OBJECT

public:
    explicit SecondaryWindows(WindowManager &manager);
    ~SecondaryWindows() override;

    // Each comes forward with the keyboard, or else (`inFront` false) opens
    // behind the windows on the screen and leaves the keyboard where it is.
    WindowContent *openFigureViewer(std::shared_ptr<tessellor::Book> book, std::optional<bool> separateOverride,
                                    std::optional<QRect> savedFrame, int figureIndex = 0,
                                    std::optional<QString> figurePath = std::nullopt, bool inFront = true);
    // A viewer on an image picked in the book (its place, path and alternative text).
    WindowContent *openFigureViewerOnImage(std::shared_ptr<tessellor::Book> book,
                                           std::shared_ptr<const tessellor::QNBookLocation> location, QString path,
                                           QString altText);
    void closeFigureViewer(const QString &fqid);
    // One review per book: an earlier one closes first (its book shown again).
    QCoro::Task<> openFlashcardReview(std::shared_ptr<tessellor::Book> book, std::shared_ptr<FlashcardDeckViewModel> deck,
                                      std::optional<QRect> savedFrame, bool inFront = true);
    // Ends the book's flashcard review and brings its reader forward again.
    // A review that had the keyboard gives it back to the control that opened
    // it (the deck's Study button), as `back` says it arrives there: its ring
    // shows unless by the mouse.
    QCoro::Task<> closeFlashcardReview(QString fqid, Qt::FocusReason back = Qt::OtherFocusReason);

    // Settings, About and the read-aloud bar: one window each.
    WindowContent *openUtilityWindow(WindowContent::Kind kind);
    // The contents of the utility windows that are open.
    QList<WindowContent *> utilityContents() const;
    // Closes the utility window that holds the content, if it is one.
    void closeUtilityWindowOf(WindowContent *content);
    // The Settings command: through the library while signed in, else with
    // the general tab alone.
    void showSettings();
    SettingsViewController *openSettingsWindow();
    // The About command.
    void showAbout();
    // The developer window "Software Upgrade Debug" for the wrangler; one at a time.
    void openSWUpgradeDebug(UpdateWrangler *updateWrangler);
    void closeSettingsWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window of its own (`separate`), or else a tab beside the book's reader.
    void place(WindowContent *content, WindowContent *reader, bool separate, std::optional<QRect> savedFrame,
               bool inFront);

    WindowManager &m_manager;
    Dependency<AnalyticsClient> m_analytics;
    QList<QPointer<QWidget>> m_utilityWindows;
    // The settings window before sign-in (the library has its own).
    std::unique_ptr<SettingsCoordinator> m_signInSettingsCoordinator;
    std::unique_ptr<AboutCoordinator> m_aboutCoordinator;
    QPointer<QWidget> m_swUpgradeDebugWindow;
    // By book: what had the keyboard in the reader as its review opened.
    QHash<QString, QPointer<QWidget>> m_reviewOpeners;
};

} // namespace pagemoor
