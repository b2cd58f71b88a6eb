/*
 * Holds what every kind of book view shares: the delegate, the back and forward lists, the
 * annotations and the hold on layout during an animated resize. Subclasses do the moving and
 * drawing through show() and the hooks called here. A jump is recorded before the view moves,
 * while back() takes its target from the list and calls show() directly. Turning or scrolling
 * comes in through userMoved(), which may clear both lists.
 */
#include "tessellor/bookview/ViewerBookViewController.h"

#include "tessellor/books/Book.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/core/QNTaskDelegateForString.h"
#include "tessellor/core/TessellorError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

namespace tessellor {

Q_LOGGING_CATEGORY(lcBookViewAnnotations, "tessellor.bookview.annotations")

ViewerBookViewController::ViewerBookViewController(std::shared_ptr<const BookViewSource> book,
                                                   QObject *parent)
    : QObject(parent), m_book(std::move(book))
{
}

ViewerBookViewController::~ViewerBookViewController()
{
    // No report may reach the application once the view is going away.
    m_delegate = nullptr;
    // The guarded pointer is null if the widget's parent has already deleted it, and the delete
    // then does nothing.
    delete m_view.data();
}

void ViewerBookViewController::setBookReaderDelegate(QNBookReaderDelegate *delegate)
{
    m_delegate = delegate;
    if (!m_delegate)
        return;
    m_delegate->customizeAppearance(m_appearance);
    // The placeholder takes the colour the delegate asks for.
    refreshPlaceholder();
    // A delegate that arrives during a load hears of it, so that every
    // loading report it gets has its end.
    if (isLoading())
        m_delegate->showLoadingIndicator();
}

// Call this while currentLocation() still gives the place being left. Jumping twice from the same
// place adds it once, and the forward list is dropped even when no place is known.
void ViewerBookViewController::recordJump()
{
    if (const auto here = currentLocation()) {
        if (m_back.isEmpty() || !(m_back.last() == *here))
            m_back.append(*here);
    }
    m_forward.clear();
    emit jumpAsked();
}

void ViewerBookViewController::back()
{
    if (m_back.isEmpty())
        return;
    const BookViewLocation target = m_back.takeLast();
    // The forward list runs nearest first. With A and B behind and C shown, going back shows B and
    // leaves A behind and C ahead; going back again shows A with B, C ahead. Calling recordJump()
    // here would instead put C on the back list and empty the forward one.
    if (const auto here = currentLocation())
        m_forward.prepend(*here);
    emit jumpAsked();
    show(target);
}

bool ViewerBookViewController::mayLeaveTheBook(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return true;
    // Without a check set, every other scheme is refused.
    return m_ownLinkCheck && m_ownLinkCheck(url);
}

void ViewerBookViewController::clearNavigationHistory()
{
    m_back.clear();
    m_forward.clear();
    // The delegate is told even when both lists were already empty.
    notify([](QNBookReaderDelegate &d) { d.onNavigationHistoryCleared(); });
}

void ViewerBookViewController::beginAnimatedResize()
{
    if (m_animatingResize)
        return;
    m_animatingResize = true;
    animatedResizeBegan();
}

void ViewerBookViewController::endAnimatedResize()
{
    if (!m_animatingResize)
        return;
    // Lowered before the hook runs, so that a layout made there no longer sees a resize in
    // progress.
    m_animatingResize = false;
    animatedResizeEnded();
}

void ViewerBookViewController::setBottomScrollBarHeight(int pixels)
{
    if (m_bottomScrollBarHeight == pixels)
        return;
    m_bottomScrollBarHeight = pixels;
    emit bottomScrollBarHeightChanged();
}

void ViewerBookViewController::viewWillDisappear()
{
    // A view that goes while a panel slides must not stay held at its old size.
    endAnimatedResize();
}

void ViewerBookViewController::userMoved(bool byPageTurn)
{
    const bool clear = byPageTurn ? m_clearOnPageTurn : m_clearOnScroll;
    // The test for entries keeps each scroll step from sending the delegate another report of a
    // cleared history.
    if (clear && (!m_back.isEmpty() || !m_forward.isEmpty()))
        clearNavigationHistory();
}

} // namespace tessellor

namespace tessellor {

// ---- annotations ----

void ViewerBookViewController::setAnnotations(std::shared_ptr<BookAnnotations> annotations)
{
    // The comparison is by pointer: handing over the same object again does not make the view
    // start over, while null counts as a change if annotations were set.
    if (m_annotations == annotations)
        return;
    m_annotations = std::move(annotations);
    annotationsReplaced();
}

void ViewerBookViewController::getSelectionTextAsync(QNTaskDelegateForString *delegate)
{
    // The answer comes on a later turn of the event loop, when the delegate may be gone, so only a
    // weak reference is carried there.
    const WeakDelegate<QNTaskDelegateForString> weak(delegate);
    QTimer::singleShot(0, this, [weak] {
        if (QNTaskDelegateForString *d = weak.get())
            d->onComplete(QString(),
                          QNTaskError(TessellorError::invalidArgument(
                              QStringLiteral("No text is selected."))));
    });
}

bool ViewerBookViewController::makeUserBookmark()
{
    const auto here = currentLocation();
    // The place must also parse as a QNBookLocation; a CFI that does not gives false, just as
    // having no place does.
    const auto location = here ? QNBookLocation::fromText(here->getCFI()) : std::nullopt;
    if (!m_annotations || !location)
        return false;
    try {
        m_annotations->makeUserBookmark(*location);
        return true;
    } catch (const TessellorError &error) {
        // A refused bookmark is an ordinary outcome: it is logged as information and becomes
        // false. Exceptions of other types pass through to the caller.
        qCInfo(lcBookViewAnnotations) << "No bookmark was made:" << error.debugDescription();
        return false;
    }
}

void ViewerBookViewController::copyHighlightText(QNHighlightToken highlightToken)
{
    if (!m_annotations)
        return;
    const QString text = m_annotations->highlights()->getSelectionText(highlightToken);
    // A highlight without text leaves the clipboard's contents as they were.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace tessellor
