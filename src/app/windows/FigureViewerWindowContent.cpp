/*
 * Hosts a figure viewer inside a tab or window and connects it to the window manager. The
 * constructor builds the viewer and its handlers, setPickedImage() and setHasSavedFrame() store
 * what start() will need, and start() hands it all over in a single populate() call. Afterwards
 * the viewer reports back through signals and handlers: the figure shown is recorded for a later
 * restore, the title goes to the tab, and closing or opening the book goes through the manager.
 * tearDown() cuts those handlers before the base class finishes.
 */
#include "app/windows/FigureViewerWindowContent.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/figures/viewer/FigureViewerViewController.h"
#include "app/figures/viewer/FigureWindowController.h"
#include "app/windows/DocumentWindow.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"

#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

FigureViewerWindowContent::FigureViewerWindowContent(std::shared_ptr<tessellor::Book> book,
                                                     std::shared_ptr<BookViewModel> bookViewModel,
                                                     WindowManager &manager, QWidget *parent)
    : WindowContent(Kind::figureViewer, std::move(book), parent)
    , m_manager(&manager)
    , m_bookViewModel(std::move(bookViewModel))
    , m_windowController(std::make_unique<FigureWindowController>())
    , m_viewer(std::make_unique<FigureViewerViewController>())
{
    setObjectName(QStringLiteral("figureViewerContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer->view());
    setFocusProxy(nullptr);
    QPointer<FigureViewerWindowContent> self(this);
    m_viewer->closeWindowHandler = [self] {
        // Once the key or click that asked has been handled.
        QTimer::singleShot(0, self, [self] {
            // Either may have gone between the request and the timer's firing.
            if (self && self->m_manager)
                self->m_manager->closeContent(self);
        });
    };
    // Worked out anew at each call, because the content can move between a tab and a window of its
    // own.
    m_viewer->ownWindow = [self]() -> QWidget * { return self ? self->ownWindow() : nullptr; };
    m_viewer->openBookAt = [self](FigureViewerViewController::Location location) -> QCoro::Task<> {
        if (!self || !self->m_manager || !location || !self->book())
            co_return;
        OpenRequest request = OpenRequest::book(self->book(), self->bookId(), OpenSource::figureViewer);
        request.parameters.location = tessellor::BookViewLocation::fromCfi(location->getCFI());
        co_await self->m_manager->router().open(request);
    };
    connect(m_viewer.get(), &FigureViewerViewController::windowTitleChanged, this,
            &FigureViewerWindowContent::retitle);
    // Records the figure shown, which start() reads back when no image was picked. An index that
    // is missing or out of range is stored as 0: with 5 figures, 4 is kept while 5 and -1 become
    // 0. An empty path is stored as none.
    connect(m_viewer.get(), &FigureViewerViewController::imagePresented, this, [this] {
        const auto &figures = m_viewer->figureVMs();
        const std::optional<int> index = m_viewer->figureIndex();
        setFigureIndex(index && *index >= 0 && *index < figures.size() ? *index : 0);
        const std::optional<QString> path = m_viewer->imagePath();
        setFigurePath(path && !path->isEmpty() ? path : std::nullopt);
    });
}

// Defined here, where the types held by unique_ptr are complete; the header only declares them.
FigureViewerWindowContent::~FigureViewerWindowContent() = default;

void FigureViewerWindowContent::setPickedImage(std::shared_ptr<const tessellor::QNBookLocation> location,
                                               const QString &path, const QString &altText)
{
    // A flag of its own, since a picked image may come with a null location or an empty path and
    // neither could mark the pick.
    m_picked = true;
    m_pickedLocation = std::move(location);
    m_pickedPath = path;
    m_pickedAltText = altText;
    setFigurePath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void FigureViewerWindowContent::start(const BookOpenParameters &parameters)
{
    WindowContent::start(parameters);
    FigureViewerViewController::Population population;
    // The viewer receives bare pointers to objects owned here. Members are destroyed in reverse
    // order, so m_viewer, declared after both, goes before them.
    population.bookViewModel = m_bookViewModel.get();
    population.book = book();
    population.windowController = m_windowController.get();
    population.hasSavedFrame = m_hasSavedFrame;
    if (m_picked) {
        // A picked image always gets a location, if need be one with a default Cfi, so that a null
        // location is not handed over for it.
        population.imageLocation = m_pickedLocation
            ? m_pickedLocation
            : std::make_shared<const tessellor::QNBookLocation>(tessellor::Cfi());
        population.imagePath = m_pickedPath;
        population.altText = m_pickedAltText;
    } else {
        population.restoreFigureIndex = figureIndex();
        population.restoreFigurePath = figurePath();
    }
    PM_LOG(QStringLiteral("figure viewer opened for %1 (%2)")
               .arg(bookId(), m_picked ? QStringLiteral("picked image ") + m_pickedPath
                                       : QStringLiteral("figure %1").arg(figureIndex())));
    m_viewer->populate(population);
}

void FigureViewerWindowContent::tearDown()
{
    // Cleared first, so that the viewer cannot ask to close again or open the book while it is
    // being taken down.
    m_viewer->closeWindowHandler = nullptr;
    m_viewer->openBookAt = nullptr;
    PM_LOG(QStringLiteral("figure viewer closed for %1").arg(bookId()));
    WindowContent::tearDown();
}

QString FigureViewerWindowContent::title() const
{
    return m_title.isEmpty() ? WindowContent::title() : m_title;
}

void FigureViewerWindowContent::retitle(const QString &title)
{
    // Stored before the manager is checked, so title() gives the new text even when no tab can be
    // updated.
    m_title = title;
    if (!m_manager)
        return;
    if (TabHost *host = m_manager->hostOf(this)) {
        host->setTabTitle(this, this->title());
        // The window takes the title only from its current tab, and the manager's own window is
        // left alone; a figure in a background tab changes just its tab text.
        if (host->currentPage() == this && host->window() != m_manager->window())
            host->window()->setWindowTitle(this->title());
    }
}

QWidget *FigureViewerWindowContent::ownWindow() const
{
    // Sized to the image only in a window of its own.
    auto *document = qobject_cast<DocumentWindow *>(window());
    // The cast fails in any window that is not a DocumentWindow, and with two or more tabs a
    // resize would affect the others too, so both cases give null.
    if (!document || document->tabHost()->count() != 1)
        return nullptr;
    return document;
}

} // namespace pagemoor
