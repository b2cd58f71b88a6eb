/*
 * Carries out the highlight and highlighter actions of a reader window and logs a usage event for
 * highlights made or deleted and highlighters created. The sheets and the manage panel are made as
 * children of the coordinator and held in guarded pointers, which read as null once the object is
 * gone. A sheet is shown and dismissed through the presenter set last, so the old sheet has to be
 * dismissed before the presenter changes. Framework errors from deleting and creating end here and
 * do not reach the caller.
 */
#include "app/highlights/HighlightersCoordinator.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/NonFatalError.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/controls/text/CharacterCount.h"
#include "app/highlights/AddHighlighterViewController.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterColors.h"
#include "app/highlights/ManageHighlightersViewController.h"
#include "app/highlights/RemoveHighlighterViewController.h"
#include "app/shell/errors/PresenterProtocol.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/platform/UserService.h"

#include <QCoreApplication>
#include <QTimer>

namespace pagemoor {

HighlightersCoordinator::HighlightersCoordinator(tessellor::ViewerBookViewController *tessellorBookVC,
                                                 bool showFastHighlighters, QObject *parent)
    : QObject(parent), tessellorBookVC(tessellorBookVC), showFastHighlighters(showFastHighlighters)
{
}

HighlightersCoordinator::~HighlightersCoordinator()
{
    // The panel and the sheets are children; the panel's view may sit in a
    // preferences sheet that outlives this window's reader.
    delete m_manageHighlightersVC.data();
    // Deleting through the guarded pointers does nothing for one that is already gone, and a
    // deleted child leaves its parent's list, so the QObject destructor does not delete it again.
    delete m_addHighlighterViewController.data();
    delete m_removeHighlighterViewController.data();
}

std::optional<bool> HighlightersCoordinator::readBookFastHighlighting() const
{
    // Calling an empty std::function would throw, so an unset reader is reported as no value,
    // which is different from a stored false.
    if (!bookFastHighlighting)
        return std::nullopt;
    return bookFastHighlighting();
}

PresenterProtocol *HighlightersCoordinator::presenterDelegate() const
{
    // A presenter that is an object counts only while it lives.
    if (m_presenterDelegate && dynamic_cast<QObject *>(m_presenterDelegate) && !m_presenterOwner)
        return nullptr;
    return m_presenterDelegate;
}

void HighlightersCoordinator::setPresenterDelegate(PresenterProtocol *presenter)
{
    m_presenterDelegate = presenter;
    // The cast gives null for a presenter that is not a QObject; the lifetime of such a presenter
    // is not tracked.
    m_presenterOwner = dynamic_cast<QObject *>(presenter);
}

AddHighlighterViewController *HighlightersCoordinator::addHighlighterViewController() const
{
    return m_addHighlighterViewController;
}

RemoveHighlighterViewController *HighlightersCoordinator::removeHighlighterViewController() const
{
    return m_removeHighlighterViewController;
}

// Takes the place of the sheet held before and deletes that one. Passing the sheet already held
// changes nothing, and null drops the current one. The deletion waits for the event loop, so a
// call still running in the old sheet can finish.
void HighlightersCoordinator::setAddHighlighterViewController(AddHighlighterViewController *sheet)
{
    if (m_addHighlighterViewController && m_addHighlighterViewController != sheet)
        m_addHighlighterViewController->deleteLater();
    m_addHighlighterViewController = sheet;
}

ManageHighlightersViewController *HighlightersCoordinator::manageHighlightersVC()
{
    // The pointer also reads null after the panel was destroyed elsewhere, and the next request
    // then builds a new one.
    if (!m_manageHighlightersVC) {
        m_manageHighlightersVC = new ManageHighlightersViewController(this);
        m_manageHighlightersVC->view();
    }
    return m_manageHighlightersVC;
}

// The sheet is not remembered here: dismissAddHighlighter() reaches it only after it was passed to
// setAddHighlighterViewController().
AddHighlighterViewController *HighlightersCoordinator::makeAddHighlighterViewController()
{
    auto *sheet = new AddHighlighterViewController(this);
    sheet->view();
    return sheet;
}

bool HighlightersCoordinator::isPresented(ViewController *sheet)
{
    if (!sheet || !sheet->isViewLoaded())
        return false;
    QWidget *window = sheet->view()->window();
    // A top-level widget is its own window(), so the first test rules out a view that has not been
    // put into a sheet. The second asks whether the window around it is attached to another as a
    // sheet.
    return window != sheet->view() && WindowSheets::sheetParent(window) != nullptr;
}

bool HighlightersCoordinator::isInWindow(ViewController *sheet)
{
    if (!sheet || !sheet->isViewLoaded())
        return false;
    // Looser than isPresented(): a view placed inside another widget counts even while hidden, and
    // a view that is its own window counts when visible.
    return sheet->view()->window() != sheet->view() || sheet->view()->isVisible();
}

// The note is read when the request is made, and the question or deletion follows from the event
// loop, after the caller has returned. An item without a collection is ignored, which
// runDeletion() relies on.
void HighlightersCoordinator::deleteHighlight(const std::shared_ptr<HighlightItem> &item, bool askIfNote)
{
    if (!item || !item->collection)
        return;
    const QString note = item->collection->getNoteText(item->token);
    QPointer<HighlightersCoordinator> self(this);
    // With this object as context the timer is dropped if the coordinator is destroyed first. The
    // lambda holds the item by shared pointer, so it lives until the work is done.
    QTimer::singleShot(0, this, [self, item, note, askIfNote] {
        if (!self)
            return;
        if (!note.isEmpty() && askIfNote) {
            PM_LOG(QStringLiteral("asking before deleting a highlight with a note"));
            askQuestion(self->parentWindow, tr("Delete note & highlight?"),
                        tr("Deleting the highlight will also delete the note. Are you sure you want to continue?"),
                        tr("Delete"), tr("Yes, delete the highlight and the note"), tr("Cancel"),
                        tr("No, do not delete the highlight or the note"), QImage(),
                        [self, item] {
                            // The answer may come after the reader window has closed, so the
                            // coordinator is checked again before the deletion.
                            if (self)
                                self->runDeletion(item);
                        },
                        {});
            return;
        }
        self->runDeletion(item);
    });
}

void HighlightersCoordinator::runDeletion(const std::shared_ptr<HighlightItem> &item)
{
    // The text is read before the deletion, while the collection still holds the highlight,
    // because the event carries its length.
    const QString text = item->collection->getSelectionText(item->token);
    dependency<AnalyticsClient>().log(AnalyticsEvent::highlight_delete,
                                      { { QStringLiteral("fqid"), isbn },
                                        { QStringLiteral("sync_id"), QString::number(item->token.id) },
                                        { QStringLiteral("length"), QString::number(characterCount(text)) } });
    // Only framework errors are caught; any other exception passes through.
    try {
        item->collection->deleteHighlight(item->token);
        PM_LOG(QStringLiteral("highlight deleted"));
    } catch (const tessellor::TessellorError &) {
        // A highlight already gone, or one of a followed highlighter, stays as it is.
    }
}

void HighlightersCoordinator::highlightMade(tessellor::QNHighlightToken token, const QString &context,
                                            const std::shared_ptr<tessellor::QNHighlightCollection> &highlights)
{
    const QString syncId = QString::number(token.id);
    if (context == QLatin1String("fastHighlight")) {
        // The length of a fast highlight comes from the collection, so without a collection that
        // holds the token no event is sent.
        if (!highlights || !highlights->contains(token))
            return;
        const QString text = highlights->getSelectionText(token);
        dependency<AnalyticsClient>().log(AnalyticsEvent::highlight_fast,
                                          { { QStringLiteral("fqid"), isbn },
                                            { QStringLiteral("sync_id"), syncId },
                                            { QStringLiteral("length"), QString::number(characterCount(text)) } });
        return;
    }
    // This event needs only the token and the context: an empty context is sent with has_note
    // "false", any other one that gets here with "true".
    dependency<AnalyticsClient>().log(AnalyticsEvent::highlight_make,
                                      { { QStringLiteral("fqid"), isbn },
                                        { QStringLiteral("sync_id"), syncId },
                                        { QStringLiteral("has_note"),
                                          context.isEmpty() ? QStringLiteral("false") : QStringLiteral("true") } });
}

// Does nothing when there is no presenter or the sheet is not up, so callers need not check first.
// The sheet object itself is kept.
void HighlightersCoordinator::dismissAddHighlighter()
{
    if (auto *presenter = presenterDelegate(); presenter && isPresented(m_addHighlighterViewController))
        presenter->dismiss(m_addHighlighterViewController);
}

void HighlightersCoordinator::dismissRemoveHighlighter()
{
    if (auto *presenter = presenterDelegate(); presenter && isPresented(m_removeHighlighterViewController))
        presenter->dismiss(m_removeHighlighterViewController);
}

void HighlightersCoordinator::removeHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter,
                                                PresenterProtocol *presenter)
{
    // This has to come before the presenter is replaced: the sheet still showing must be dismissed
    // by the presenter that was set when it was shown.
    dismissRemoveHighlighter();
    setPresenterDelegate(presenter);
    auto *sheet = new RemoveHighlighterViewController(this);
    sheet->view();
    sheet->highlightersCoordinator = this;
    // The earlier sheet is deleted only once control is back in the event loop, as it may be the
    // one this call came from.
    if (m_removeHighlighterViewController)
        m_removeHighlighterViewController->deleteLater();
    m_removeHighlighterViewController = sheet;
    AccessibilityAnnouncer::announce(tr("Remove highlighter panel active"));
    // The sheet gets its highlighter before it is presented, so it is never shown unconfigured.
    sheet->configure(highlighter);
    if (auto *shown = presenterDelegate())
        shown->present(sheet);
}

void HighlightersCoordinator::createHighlighter(tessellor::QNHighlighterColorEnum color, const QString &label,
                                                bool shared)
{
    dismissAddHighlighter();
    // The colour is sent as its default highlighter name, not as the label given by the person.
    // The count is the one held before this creation, as nothing here raises it.
    dependency<AnalyticsClient>().log(
        AnalyticsEvent::highlighter_add,
        { { QStringLiteral("fqid"), isbn },
          { QStringLiteral("color"), HighlighterColors::defaultHighlighterName(color) },
          { QStringLiteral("number_of_highlighters"), QString::number(highlighterCount) } });
    const auto userService = dependency<UserServiceKey>();
    if (!userService)
        return;
    // The new highlighter is not added to a list here; HighlighterListViewModel picks it up from
    // the user service's stream. A framework error is logged as non-fatal, and the sheet is
    // already dismissed by then.
    try {
        userService->createHighlighter(label, color, shared);
    } catch (const tessellor::TessellorError &error) {
        // Nothing was made; the list stays as it was.
        dependency<AnalyticsClient>().logNonFatalException(NonFatalError::from(error));
    }
}

} // namespace pagemoor
