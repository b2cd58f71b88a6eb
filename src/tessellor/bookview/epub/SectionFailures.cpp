#include "tessellor/bookview/epub/SectionFailures.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/bookview/epub/FixedPagesView.h"
#include "tessellor/bookview/epub/SectionAhead.h"
#include "tessellor/bookview/epub/SectionLoad.h"
#include "tessellor/bookview/epub/SectionPage.h"
#include "tessellor/core/StageTrace.h"

#include <QLoggingCategory>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcEpubView)

namespace tessellor {

using Kind = SectionFailures::Failure::Kind;
using Outcome = SectionFailures::Outcome;

Outcome SectionFailures::decide(const Failure &failure, const Shown &shown, bool later)
{
    const bool ofSection = shown.section >= 0 && failure.path == shown.path;
    switch (failure.kind) {
    case Kind::rendererEnded:
        // A section can be too much for the page's renderer (markup nested
        // thousands deep): the engine starts a new one for the next load.
        if (failure.ofSpare)
            return Outcome::letGoAhead;
        if (failure.normalEnd || shown.section < 0)
            return Outcome::none;
        if (!shown.loading)
            return shown.failureShown ? Outcome::none : Outcome::failShown; // a failed load told of it already
        return Outcome::failLoad;
    case Kind::loadFailed:
        if (failure.ofSpare)
            return Outcome::letGoAhead;
        return shown.section >= 0 && !shown.fixed && shown.loading ? Outcome::failLoad : Outcome::none;
    case Kind::notWellFormed:
        return shown.loading ? Outcome::failLoad : Outcome::none;
    case Kind::fileTooLarge:
        if (!later)
            return Outcome::tellLater;
        return !shown.fixed && shown.loading && ofSection ? Outcome::failLoad : Outcome::none;
    case Kind::fileMissing: {
        // The web engine's report of the failed load does not always come: a
        // page whose renderer had only just started (the spare page) may
        // still be loading its empty document as the section is asked for,
        // and then tells of that load's end and nothing of the section's.
        const bool awaited = !shown.fixed && shown.loading && !shown.ready && ofSection;
        if (!later)
            return awaited ? Outcome::tellLater : Outcome::fixedPages;
        return awaited ? Outcome::failLoad : Outcome::none;
    }
    }
    return Outcome::none;
}

SectionFailures::SectionFailures(Host &host, const QList<BookSpineItem> &spine, SectionLoad &load,
                                 SectionAhead &ahead, FixedPagesView &fixedPages, QObject *parent)
    : QObject(parent), m_host(host), m_spine(spine), m_load(load), m_ahead(ahead), m_fixedPages(fixedPages)
{
}

SectionFailures::Shown SectionFailures::shown() const
{
    const int section = m_host.shownSection();
    const SectionPage *page = m_host.shownPage();
    return { section,
             section >= 0 ? m_spine[section].path : QString(),
             m_host.isLoading(),
             m_host.isShowingFixedLayoutPages(),
             page->isReady(),
             m_load.cover().isFailureShown() };
}

void SectionFailures::watch(SectionPage *page)
{
    connect(page->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this, page](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                const Failure failure { Kind::rendererEnded, page != m_host.shownPage(),
                                        status == QWebEnginePage::NormalTerminationStatus, {} };
                const Outcome outcome = decide(failure, shown());
                if (outcome == Outcome::letGoAhead && m_ahead.held() >= 0)
                    TESSELLOR_STAGE << "the renderer of section " << m_ahead.held() << " made ahead ended";
                if (outcome == Outcome::failLoad || outcome == Outcome::failShown)
                    qCWarning(lcEpubView) << "the page's renderer ended in section" << m_host.shownSection() << status
                                          << code;
                take(failure, tr("The page's renderer stopped while showing this section."));
            });
    connect(page, &SectionPage::loadFailed, this, [this, page](const QString &error) {
        take({ Kind::loadFailed, page != m_host.shownPage(), false, {} },
             error.isEmpty() ? tr("The section could not be loaded.") : error);
    });
    // A page's frame of the fixed-layout pages shown that tried to leave the book.
    connect(page->page(), &BookPage::navigationRefused, this, [this, page](bool mainFrame) {
        if (page == m_host.shownPage() && m_host.isLoading())
            m_fixedPages.navigationRefused(mainFrame);
    });
}

void SectionFailures::watch(BookSchemeHandler *handler)
{
    // A section too large to show says so in its place.
    connect(handler, &BookSchemeHandler::fileTooLarge, this, [this](const QString &path, qint64 size) {
        const auto megabytes = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
        take({ Kind::fileTooLarge, false, false, path },
             tr("This section is too large to show: its file is %1 MB, and sections of up to %2 MB are shown.")
                 .arg(megabytes(size), megabytes(BookSchemeHandler::maxShownSection())),
             true);
    });
    connect(handler, &BookSchemeHandler::fileMissing, this, [this](const QString &path) {
        take({ Kind::fileMissing, false, false, path }, tr("The book lacks this section's file."));
    });
}

void SectionFailures::notWellFormed()
{
    take({ Kind::notWellFormed, false, false, {} }, tr("The section is not a well-formed document."));
}

void SectionFailures::take(const Failure &failure, const QString &error, bool inPlace)
{
    switch (decide(failure, shown())) {
    case Outcome::none:
        return;
    case Outcome::letGoAhead:
        // The next section is made ahead again from the next last page.
        m_ahead.fail();
        return;
    case Outcome::failShown:
        m_host.beginLoading();
        fail(error, inPlace);
        return;
    case Outcome::failLoad:
        fail(error, inPlace);
        return;
    case Outcome::tellLater:
        // Left to the next turn of the event loop: the request is still being
        // answered here.
        QTimer::singleShot(0, this, [this, failure, error, inPlace] {
            if (decide(failure, shown(), true) == Outcome::failLoad)
                fail(error, inPlace);
        });
        return;
    case Outcome::fixedPages:
        m_fixedPages.fileMissing(failure.path);
        return;
    }
}

void SectionFailures::fail(const QString &error, bool inPlace)
{
    if (!m_host.isLoading())
        return;
    qCInfo(lcEpubView) << "section failed to load:" << m_host.shownSection() << error;
    SectionPage &page = *m_host.shownPage();
    page.setReady(false);
    PageState &shape = page.state();
    shape.atStart = shape.atEnd = shape.shorter = true;
    const BookViewLocation where = m_host.placeFailed();
    // An empty page in its place; the rest of the book stays readable.
    page.load(QUrl(QStringLiteral("about:blank")));
    m_load.finish(page);
    m_load.cover().showFailure(inPlace ? error : QString());
    m_host.tellFailed(where, error);
}

} // namespace tessellor
