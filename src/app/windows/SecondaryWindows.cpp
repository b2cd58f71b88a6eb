/*
 * Opens, finds again and closes the windows that go with the books, working through the
 * WindowManager it is a child of. Figure viewers and flashcard reviews are built by the manager's
 * content factory, put by `place` into a window or a tab, then started and announced with
 * `windowsChanged`. Utility windows are instead kept in `m_utilityWindows` and recognised by a
 * dynamic property holding their kind, so a closed one can be shown again. Opening a review first
 * waits for the book's earlier one to close, and `m_reviewOpeners` carries the focused control
 * from one step to the other.
 */
#include "app/windows/SecondaryWindows.h"

#include "app/config/logging/LogFunction.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/library/LibraryCoordinator.h"
#include "app/settings/SettingsCoordinator.h"
#include "app/settings/about/AboutCoordinator.h"
#include "app/settings/about/AboutViewController.h"
#include "app/settings/about/AboutViewModel.h"
#include "app/settings/developer/SWUpgradeDebugViewController.h"
#include "app/shell/updates/UpdateWrangler.h"
#include "app/settings/SettingsViewController.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/windows/MyWindow.h"
#include "app/windows/AboutWindowContent.h"
#include "app/windows/FigureViewerWindowContent.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/ReaderWindowContent.h"
#include "app/windows/SettingsWindowContent.h"
#include "app/windows/SignedInLibrary.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"
#include "tessellor/books/Book.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QUuid>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The dynamic property in which `openUtilityWindow` stores the kind as an int. Looking up, closing
// and filtering events of a utility window all go by it, so it has to be set on each new one.
const char *utilityKindProperty = "pagemoorUtilityKind";
// The QSettings key shared by `openUtilityWindow`, which restores the geometry, and `eventFilter`,
// which writes it. A changed key loses the position people have stored.
const char *settingsGeometryKey = "PagemoorSettingsWindow";

// Accepts null, so callers can pass a cleared QPointer or a failed cast straight in.
bool isSettingsWindow(const QWidget *widget)
{
    return widget && widget->property(utilityKindProperty).toInt() == int(WindowContent::Kind::settings);
}

} // namespace

// As a QObject child of the manager, this object is deleted with it at the latest, which is what
// lets it keep a plain reference.
SecondaryWindows::SecondaryWindows(WindowManager &manager) : QObject(&manager), m_manager(manager) {}

// The utility windows are created without a parent, so nothing else deletes them at shutdown. An
// entry whose window is already gone is a null QPointer, and deleting null does nothing.
SecondaryWindows::~SecondaryWindows()
{
    for (const auto &window : std::as_const(m_utilityWindows))
        delete window;
}

// An override decides between window and tab when it is given; otherwise the user's setting does.
// The saved frame counts only for a window of its own, as `place` ignores it for a tab. Returns
// null without a book or when the factory makes no content.
WindowContent *SecondaryWindows::openFigureViewer(std::shared_ptr<tessellor::Book> book,
                                                  std::optional<bool> separateOverride,
                                                  std::optional<QRect> savedFrame, int figureIndex,
                                                  std::optional<QString> figurePath, bool inFront)
{
    if (!book)
        return nullptr;
    WindowContent *content = m_manager.contentFactory().createFigureViewer(book);
    if (!content)
        return nullptr;
    // Closing must not destroy the content by itself; its end is left to whoever closes it.
    content->setAttribute(Qt::WA_DeleteOnClose, false);
    // Index and path are set before `start`, so the viewer begins with the figure asked for.
    content->setFigureIndex(figureIndex);
    content->setFigurePath(figurePath);
    if (auto *viewer = qobject_cast<FigureViewerWindowContent *>(content))
        viewer->setHasSavedFrame(savedFrame.has_value());
    const bool separate = separateOverride.value_or(m_manager.openFigureViewerInNewWindow());
    place(content, m_manager.bookContent(book->id()), separate, savedFrame, inFront);
    content->start({});
    emit m_manager.windowsChanged();
    return content;
}

// Like `openFigureViewer`, but with the picked image in place of an index, no saved frame, and in
// front in every case. Window or tab follows the user's setting alone.
WindowContent *SecondaryWindows::openFigureViewerOnImage(std::shared_ptr<tessellor::Book> book,
                                                         std::shared_ptr<const tessellor::QNBookLocation> location,
                                                         QString path, QString altText)
{
    if (!book)
        return nullptr;
    WindowContent *content = m_manager.contentFactory().createFigureViewer(book);
    if (!content)
        return nullptr;
    content->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto *viewer = qobject_cast<FigureViewerWindowContent *>(content))
        viewer->setPickedImage(std::move(location), path, altText);
    place(content, m_manager.bookContent(book->id()), m_manager.openFigureViewerInNewWindow(), std::nullopt, true);
    content->start({});
    emit m_manager.windowsChanged();
    return content;
}

// Closes the first viewer found for the book and stops there; does nothing when there is none.
void SecondaryWindows::closeFigureViewer(const QString &fqid)
{
    PM_LOG("WindowManager::closeFigureViewer()");
    for (WindowContent *content : m_manager.allContents()) {
        if (content->kind() == WindowContent::Kind::figureViewer && content->bookId() == fqid) {
            m_manager.closeContent(content);
            return;
        }
    }
}

// Needs a downloaded book that is open in a reader, and otherwise returns without touching a
// review already there. The parameters are taken by value because the coroutine outlives the
// caller's statement while it waits.
QCoro::Task<> SecondaryWindows::openFlashcardReview(std::shared_ptr<tessellor::Book> book,
                                                    std::shared_ptr<FlashcardDeckViewModel> deck,
                                                    std::optional<QRect> savedFrame, bool inFront)
{
    if (!book || !deck)
        co_return;
    PM_LOG("creating flashcard review window for " + book->id() + " '" + book->title() + "'...");
    if (!book->isDownloaded()) {
        PM_LOG("...book not downloaded " + book->id());
        co_return;
    }
    WindowContent *reader = m_manager.bookContent(book->id());
    if (!reader) {
        PM_LOG("...book not open " + book->id());
        co_return;
    }
    // The focus is read before the earlier review closes, since closing it and showing the book
    // can move the keyboard. Only a control inside this book's reader counts as the opener; with
    // the focus elsewhere the opener is null.
    QWidget *focused = QApplication::focusWidget();
    QPointer<QWidget> opener = focused && reader->isAncestorOf(focused) ? focused : nullptr;
    // This object can be destroyed during the wait, so no member may be used afterwards until
    // `self` has been checked.
    QPointer<SecondaryWindows> self(this);
    co_await closeFlashcardReview(book->id());
    if (!self)
        co_return;
    // Stored only after the wait: `closeFlashcardReview` takes the entry of the same book out of
    // the hash and would remove this one if it were already there.
    m_reviewOpeners.insert(book->id(), opener);
    WindowContent *content = m_manager.contentFactory().createFlashcardReview(book, deck);
    if (!content)
        co_return;
    content->setAttribute(Qt::WA_DeleteOnClose, false);
    // A saved frame forces a separate window even when the setting asks for tabs, because only a
    // window can take the frame.
    const bool separate = savedFrame.has_value() || m_manager.openFlashcardReviewsInNewWindow();
    // Looked up again because the reader may have been closed during the wait. Without one, the
    // review gets its own window rather than a tab in the library.
    reader = m_manager.bookContent(book->id());
    place(content, reader, separate || !reader, savedFrame, inFront);
    content->start({});
    emit m_manager.windowsChanged();
}

// For a tab, a content without a reader goes to the library's tabs. The reader's window is also
// handed on for a separate window, and the saved frame is used only there.
void SecondaryWindows::place(WindowContent *content, WindowContent *reader, bool separate,
                             std::optional<QRect> savedFrame, bool inFront)
{
    if (separate) {
        m_manager.placeInNewWindow(content, content->title(), savedFrame, m_manager.windowOf(reader), inFront);
        return;
    }
    TabHost *host = reader ? m_manager.hostOf(reader) : m_manager.libraryTabs();
    host->addTab(content, content->title(), true, inFront);
    if (inFront)
        m_manager.selectContent(content);
}

// Handles at most one review and finishes without effect when the book has none, so
// `openFlashcardReview` can await it every time.
QCoro::Task<> SecondaryWindows::closeFlashcardReview(QString fqid, Qt::FocusReason back)
{
    PM_LOG("WindowManager::closeFlashcardReview()");
    for (WindowContent *content : m_manager.allContents()) {
        if (content->kind() != WindowContent::Kind::flashcardReview || content->bookId() != fqid)
            continue;
        // Whether the review has the keyboard must be settled before it closes, as the focus does
        // not stay in a closed widget.
        QWidget *focused = QApplication::focusWidget();
        const bool hadKeys = focused && (focused == content || content->isAncestorOf(focused));
        // Taking the entry out keeps a later review from inheriting this opener. The QPointer
        // turns null if the control is deleted in the meantime.
        const QPointer<QWidget> opener = m_reviewOpeners.take(fqid);
        m_manager.closeContent(content);
        // Guards the wait below: when this object is gone, the manager is not asked for the
        // reader.
        QPointer<SecondaryWindows> self(this);
        co_await m_manager.router().open(OpenRequest::book(fqid, OpenSource::flashcardReview));
        // The reader shown again has the keyboard where the person left it
        // to study, not on its page: a review closed from somewhere else
        // (the workbook, as a card is added) leaves the keyboard there.
        auto *reader = self && hadKeys ? qobject_cast<ReaderWindowContent *>(m_manager.bookContent(fqid)) : nullptr;
        if (QWidget *to = reader ? reader->giveKeysBackAfterReview(opener, back) : nullptr)
            PM_LOG(QStringLiteral("flashcard review: the keyboard back on ") + to->accessibleName());
        co_return;
    }
}

// A window of the kind that still exists is shown again with its content, and `start` is not
// called a second time. Otherwise one is built, shown and started; null comes back if no content
// could be made.
WindowContent *SecondaryWindows::openUtilityWindow(WindowContent::Kind kind)
{
    for (const auto &existing : std::as_const(m_utilityWindows)) {
        if (existing && existing->property(utilityKindProperty).toInt() == int(kind)) {
            existing->show();
            existing->raise();
            existing->activateWindow();
            return existing->findChild<WindowContent *>();
        }
    }
    WindowContent *content = kind == WindowContent::Kind::settings ? new SettingsWindowContent
                             : kind == WindowContent::Kind::about  ? new AboutWindowContent
                                                                   : m_manager.contentFactory().createUtility(kind);
    if (!content)
        return nullptr;
    auto *utility = new MyWindow;
    utility->setObjectName(kind == WindowContent::Kind::settings ? QStringLiteral("settingsWindow")
                                                                  : QStringLiteral("utilityWindow"));
    // Marks the window so that later calls find it instead of building a second one.
    utility->setProperty(utilityKindProperty, int(kind));
    // Never one of the document windows' tabs.
    utility->setTabbingIdentifier(QUuid::createUuid().toString());
    // Closing only hides the window, which keeps it and its content for the next opening.
    utility->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(utility);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    const auto config = m_manager.appConfig();
    utility->setWindowTitle(kind == WindowContent::Kind::about
                                ? tr("About %1").arg(config ? config->getAppName() : QString())
                                : content->title());
    utility->resize(480, 360);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 800, 600);
    // Centres the window on the available area. With the 800 by 600 fallback the centre is (399,
    // 299), so a window of 480 by 360 has its top left corner at (159, 119).
    utility->move(screen.center() - QPoint(utility->width() / 2, utility->height() / 2));
    // With nothing stored, `restoreGeometry` fails and the centred position above stands. The
    // event filter goes on afterwards, so these first moves and resizes are not written back as
    // the person's own.
    if (kind == WindowContent::Kind::settings) {
        // The settings window opens where it was left.
        utility->restoreGeometry(QSettings().value(QString::fromLatin1(settingsGeometryKey)).toByteArray());
        utility->installEventFilter(this);
        // Escape closes it, as it closes the reader's sheets and popups.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), utility);
        connect(escape, &QShortcut::activated, utility, &QWidget::close);
    }
    m_utilityWindows << utility;
    utility->show();
    utility->raise();
    utility->activateWindow();
    content->start({});
    return content;
}

// Entries of deleted windows stay in the list as null pointers, hence the check.
QList<WindowContent *> SecondaryWindows::utilityContents() const
{
    QList<WindowContent *> list;
    for (const auto &window : m_utilityWindows) {
        if (window) {
            if (auto *content = window->findChild<WindowContent *>())
                list << content;
        }
    }
    return list;
}

// Unlike a plain close, this also deletes the window, so its entry becomes null and the next
// opening builds a new one. A content in some other window matches nothing.
void SecondaryWindows::closeUtilityWindowOf(WindowContent *content)
{
    for (const auto &window : std::as_const(m_utilityWindows)) {
        if (window && content && content->window() == window) {
            window->close();
            window->deleteLater();
        }
    }
}

// A library coordinator gets the open books' view controllers as well. Without one, a coordinator
// is created on first use and kept for later calls.
void SecondaryWindows::showSettings()
{
    if (LibraryCoordinator *library = m_manager.library().coordinator()) {
        library->showSettings(m_manager.allBookViewControllers(), &m_manager);
        return;
    }
    if (!m_signInSettingsCoordinator)
        m_signInSettingsCoordinator = std::make_unique<SettingsCoordinator>();
    m_signInSettingsCoordinator->showSettings(false, false, {}, &m_manager);
    AccessibilityAnnouncer::announce(tr("Showing Settings window"));
}

// The cast gives null both when no window was opened and when its content is of another type, so
// callers must expect null.
SettingsViewController *SecondaryWindows::openSettingsWindow()
{
    auto *content = dynamic_cast<SettingsWindowContent *>(openUtilityWindow(WindowContent::Kind::settings));
    return content ? content->settingsViewController() : nullptr;
}

void SecondaryWindows::showAbout()
{
    const auto config = m_manager.appConfig();
    if (!config)
        return;
    auto coordinator = std::make_unique<AboutCoordinator>(new AboutViewModel, config->getAppName(),
                                                          config->getTessellorVersion(), config->signInLogoAbout(),
                                                          &m_manager);
    // Ties the view model's life to the coordinator, which has to outlive the window's use of it.
    coordinator->aboutViewModel()->setParent(coordinator.get());
    auto *content = dynamic_cast<AboutWindowContent *>(openUtilityWindow(WindowContent::Kind::about));
    if (AboutViewController *about = content ? content->aboutViewController() : nullptr) {
        about->populate(coordinator->aboutViewModel(), coordinator.get(), coordinator->appName(),
                        coordinator->tessellorVersion(), coordinator->signInLogoAbout());
        // A window of one size: as large as its content.
        if (QWidget *window = content->window()) {
            window->adjustSize();
            // The size hint sets both dimensions, with a width of at least 360: a hint of 300 by
            // 420 gives 360 by 420, and one of 500 by 420 stays as it is.
            window->setFixedSize(window->sizeHint().expandedTo(QSize(360, 0)));
        }
        PM_LOG(QStringLiteral("About window shows: ") + about->appVersion()->text());
    }
    // The coordinator of the last About command stays until the next one,
    // which the window is bound to once it is filled.
    m_aboutCoordinator = std::move(coordinator);
    m_analytics->log(AnalyticsEvent::main_menu_about, {});
}

// A window still open comes forward with the wrangler it was built with; the argument is used only
// for a new window.
void SecondaryWindows::openSWUpgradeDebug(UpdateWrangler *updateWrangler)
{
    if (m_swUpgradeDebugWindow) {
        m_swUpgradeDebugWindow->show();
        m_swUpgradeDebugWindow->raise();
        m_swUpgradeDebugWindow->activateWindow();
        return;
    }
    auto *window = new MyWindow;
    window->setObjectName(QStringLiteral("swUpgradeDebugWindow"));
    window->setTabbingIdentifier(QUuid::createUuid().toString());
    window->setWindowTitle(QStringLiteral("Software Upgrade Debug"));
    window->setMinimumSize(250, 250);
    // Unlike the utility windows, this one is destroyed on closing. That clears
    // `m_swUpgradeDebugWindow`, and the next call builds a new window.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    auto *panel = new SWUpgradeDebugViewController(window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel->view());
    panel->updateWrangler = updateWrangler;
    panel->updateUserAgent();
    UpdateWrangler::debugLogTextView() = panel->debugInfoTextView();
    panel->bindUI();
    window->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 800, 600);
    window->move(screen.center() - QPoint(window->width() / 2, window->height() / 2));
    m_swUpgradeDebugWindow = window;
    PM_LOG(QStringLiteral("windowControllers 1 adding"));
    window->show();
    window->raise();
    window->activateWindow();
}

// The window is hidden, not deleted, and its Hide event then runs the clean-up in `eventFilter`.
void SecondaryWindows::closeSettingsWindow()
{
    for (const auto &window : std::as_const(m_utilityWindows)) {
        if (isSettingsWindow(window))
            window->close();
    }
}

// Installed on the settings window alone. It only observes: the base class's result is returned,
// so the window still handles its events.
bool SecondaryWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide || event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Geometry is stored at each move or resize while the window is visible, so changes made
        // while it is hidden do not replace the position the person chose.
        if (isSettingsWindow(widget) && widget->isVisible())
            QSettings().setValue(QString::fromLatin1(settingsGeometryKey), widget->saveGeometry());
        // A closed settings window no longer follows the reader windows.
        if (isSettingsWindow(widget) && event->type() == QEvent::Hide)
            m_manager.setOnOpenedBooksDidChange(nullptr);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
