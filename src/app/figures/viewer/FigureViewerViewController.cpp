/*
 * Runs a figure viewer: an image pane over a description pane, fed from a book's figure list or
 * from one image's place and path. populate comes first; it subscribes to the list, starts a load
 * and binds the actions. Loads run as coroutines and meet in presentLoadedImage, which drops a
 * result whose number is no longer m_loadGeneration. m_imageLocation and m_imagePath name the
 * wanted image, and updateDescriptionPane derives m_figureIndex from them when it is unset.
 * Stepping, texts and the enabled state of the actions follow from that index.
 */
#include "app/figures/viewer/FigureViewerViewController.h"

#include "app/account/UserState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/images/QNImageHandler.h"
#include "app/figures/FigureListViewModel.h"
#include "app/figures/FigureViewModel.h"
#include "app/figures/viewer/FigureDescriptionViewController.h"
#include "app/figures/viewer/FigureScrollView.h"
#include "app/figures/viewer/FigureViewViewController.h"
#include "app/figures/viewer/FigureWindowController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/figures/viewer/FigurePalette.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/scrolling/ScrollWheelView.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookImages.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/books/QNImageData.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace pagemoor {

namespace {

constexpr int descriptionHeight = 150;
constexpr int dividerThickness = 6;

QString imagePathOf(const FigureViewModel &figure)
{
    // A figure without a collection has an empty path, which pendingRestorePathIndex takes care
    // not to match.
    return figure.collection ? figure.collection->imagePath(figure.token) : QString();
}

} // namespace

FigureViewerViewController::FigureViewerViewController(QObject *parent) : ViewController(parent) {}

FigureViewerViewController::~FigureViewerViewController()
{
    // The sinks go first, before the panes and models they reach are destroyed along with the
    // other members.
    m_subscriptions.clear();
}

UserState &FigureViewerViewController::userState()
{
    if (!m_userState)
        m_userState = std::make_unique<UserState>();
    return *m_userState;
}

FigureViewViewController *FigureViewerViewController::figureViewVC()
{
    if (!m_figureViewVC) {
        // Made without a QObject parent, so the unique_ptr alone owns the controller. Its view is
        // loaded at once because callers go straight on to its widgets.
        m_figureViewVC = std::make_unique<FigureViewViewController>();
        m_figureViewVC->view();
    }
    return m_figureViewVC.get();
}

FigureDescriptionViewController *FigureViewerViewController::figureDescriptionVC()
{
    if (!m_figureDescriptionVC) {
        m_figureDescriptionVC = std::make_unique<FigureDescriptionViewController>();
        m_figureDescriptionVC->view();
    }
    return m_figureDescriptionVC.get();
}

QWidget *FigureViewerViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("figureViewer"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitView = new QSplitter(Qt::Vertical, m_theView);
    m_splitView->setObjectName(QStringLiteral("horizontalSplitView"));
    m_splitView->setHandleWidth(dividerThickness);
    m_splitView->setChildrenCollapsible(false);
    m_figureContainer = new BasicView;
    m_figureContainer->setObjectName(QStringLiteral("figureContainer"));
    m_descriptionContainer = new BasicView;
    m_descriptionContainer->setObjectName(QStringLiteral("descriptionContainer"));
    m_descriptionContainer->setMinimumHeight(0);
    m_splitView->addWidget(m_figureContainer);
    m_splitView->addWidget(m_descriptionContainer);
    // Extra height goes to the image pane as the window grows; the description pane keeps its own.
    // keepImagePaneShare adds the lower limit for the image.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    layout->addWidget(m_splitView, 1);
    m_dividerSizerView = new BasicView(m_splitView);
    m_dividerSizerView->setObjectName(QStringLiteral("dividerSizerView"));
    m_dividerSizerView->setAccessibleName(tr("Divider"));
    m_splitView->installEventFilter(this);
    return m_theView;
}

void FigureViewerViewController::viewDidLoad()
{
    m_theView->setCornerRadius(4);
    m_theView->setAcceptsFirst(false);
    m_theView->setBackgroundColor(figurepalette::color("PaletteAllOnes", "#FFFFFF"));
    m_theView->setShadowColor(figurepalette::color("PaletteDropShadow", "#DADADA"));
    m_theView->setShadowOffset(QSizeF(0, -4));
    m_theView->setShadowRadius(4);
    for (BasicView *container : { m_figureContainer.data(), m_descriptionContainer.data() })
        container->setBackgroundColor(figurepalette::color("PaletteAllOnes", "#FFFFFF"));
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, [this] {
        for (BasicView *view : { m_theView.data(), m_figureContainer.data(), m_descriptionContainer.data() })
            view->setBackgroundColor(figurepalette::color("PaletteAllOnes", "#FFFFFF"));
    });
    updateWindowTitle(QString());
    m_dividerSizerView->setAcceptsFirst(true);
    m_dividerSizerView->setBackgroundColor(Qt::transparent);
    m_dividerSizerView->setCursor(Qt::SplitVCursor);
    connect(m_splitView, &QSplitter::splitterMoved, this, &FigureViewerViewController::layoutDividerSizerView);

    auto fill = [](BasicView *container, QWidget *pane) {
        auto *layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
    };
    fill(m_figureContainer, figureViewVC()->view());
    fill(m_descriptionContainer, figureDescriptionVC()->view());
    // Starting sizes. QSplitter treats them as proportions and shares out the height it really
    // has, so they needn't add up to it.
    m_splitView->setSizes({ 400, descriptionHeight });
    // Needs both panes, which the two fill calls above have created; before them it would return
    // without doing anything.
    insertDividerIntoKeyViewLoop();
    m_theView->installEventFilter(this);
    // This first call creates the QActions, which take m_theView as their parent.
    refreshActions();
}

bool FigureViewerViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splitView && event->type() == QEvent::Resize) {
        keepImagePaneShare();
        layoutDividerSizerView();
    } else if (watched == m_theView && event->type() == QEvent::Show) {
        // As the viewer appears: the image pane takes the keys, or a screen
        // reader hears that the viewer opened.
        QPointer<FigureViewerViewController> self(this);
        insertDividerIntoKeyViewLoop();
        // A viewer in a tab shows with its window already in front.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->showFirstTimeHelpWhenInFront();
        });
        if (AccessibilitySettings::isScreenReaderRunning()) {
            QTimer::singleShot(1000, this, [self] {
                if (self)
                    AccessibilityAnnouncer::announce(tr("%1 window opened").arg(tr("Figure Viewers")));
            });
        } else {
            // Put off to the next turn of the event loop, since the Show event arrives while the
            // view is still being shown. By then the view may be hidden again, hence the test of
            // isVisible.
            QTimer::singleShot(0, this, [self] {
                if (self && self->m_figureViewVC && self->m_theView->isVisible())
                    self->m_figureViewVC->figureView()->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    return ViewController::eventFilter(watched, event);
}

void FigureViewerViewController::keepImagePaneShare()
{
    // The image pane keeps at least half the height; the description pane
    // keeps its own height as the window grows.
    const int height = m_splitView->height();
    // At a splitter height of 550 the image pane can't be made smaller than 275. The floor of 10
    // counts when the splitter has hardly any height yet.
    m_figureContainer->setMinimumHeight(std::max(10, height / 2));
}

void FigureViewerViewController::setDividerPosition(int imagePaneHeight)
{
    // The handle's thickness is taken off first, as the panes share only the rest. With a height
    // of 606 the total is 600: asking for 200 gives the image 303 and the description 297, asking
    // for 700 gives 600 and 0. The floor of 10 on both bounds keeps the lower one from passing the
    // upper one in a tiny splitter, which std::clamp does not allow.
    const int total = m_splitView->height() - m_splitView->handleWidth();
    const int image = std::clamp(imagePaneHeight, std::max(10, m_splitView->height() / 2), std::max(10, total));
    m_splitView->setSizes({ image, std::max(0, total - image) });
    // Called by hand because QSplitter sends splitterMoved when the handle is moved, not for
    // setSizes.
    layoutDividerSizerView();
}

void FigureViewerViewController::layoutDividerSizerView()
{
    if (!m_dividerSizerView || m_splitView->count() < 2)
        return;
    // The handle between the two panes has index 1; QSplitter keeps handle 0, before the first
    // pane, hidden. The sizer view is laid exactly over it and raised to take the pointer and the
    // focus.
    const QWidget *handle = m_splitView->handle(1);
    m_dividerSizerView->setGeometry(handle->geometry());
    m_dividerSizerView->raise();
}

void FigureViewerViewController::insertDividerIntoKeyViewLoop()
{
    if (!m_dividerSizerView || !m_figureDescriptionVC || !m_figureViewVC)
        return;
    // Tab goes from the image to the divider and then to the View in Book button. setTabOrder
    // links one pair at a time, so the pairs are given in that order.
    QWidget::setTabOrder(m_figureViewVC->figureView(), m_dividerSizerView);
    QWidget::setTabOrder(m_dividerSizerView, m_figureDescriptionVC->viewInBookButton());
}

void FigureViewerViewController::populate(const Population &population)
{
    // Loads the widgets first: m_theView and its layout are used below.
    view();
    m_skipSizeToImageOnFirstLoad = population.hasSavedFrame;
    m_bookViewModel = population.bookViewModel;
    m_figureListViewModel = m_bookViewModel ? FigureListViewModel::of(*m_bookViewModel) : nullptr;
    m_windowController = population.windowController;
    m_book = population.book;
    m_bookTitle = population.book ? population.book->title() : QString();
    // The toolbar is made and put above the splitter once. Populating again with the same window
    // controller finds it there and skips this.
    if (m_windowController && !m_windowController->toolbar()) {
        QToolBar *toolbar = m_windowController->windowDidLoad(m_theView);
        static_cast<QVBoxLayout *>(m_theView->layout())->insertWidget(0, toolbar);
    }
    figureViewVC()->configure(this, m_windowController);
    figureDescriptionVC()->figureViewerVCDelegate = this;
    // Armed here as well as in showFigure: a viewer that waits for the list in order to restore a
    // figure has no image load of its own yet, and should still show that it is busy.
    armLoadTimer();
    m_figureIndex.reset();
    m_pendingRestoreFigureIndex = population.restoreFigureIndex;
    m_pendingRestoreFigurePath = population.restoreFigurePath;
    if (m_figureListViewModel) {
        QPointer<FigureViewerViewController> self(this);
        // The loading flag goes into figuresDidLoad as skipRestore: a list that is still growing
        // already updates the buttons, but the saved figure is chosen only once loading has ended.
        // The sink is in place before setActive, so it hears what activation brings.
        base::combineLatest(m_figureListViewModel->items.publisher(), m_figureListViewModel->isLoading.publisher())
            .sink([self](const std::tuple<Figures, bool> &latest) {
                if (self)
                    self->figuresDidLoad(std::get<0>(latest), std::get<1>(latest));
            })
            .store(m_subscriptions);
        if (!m_figureListViewModel->active())
            m_figureListViewModel->setActive(true);
    }
    if (population.figure) {
        // A figure asked for outright wins over a saved one. Were these left set, figuresDidLoad
        // would later replace it with the restored figure.
        m_pendingRestoreFigureIndex.reset();
        m_pendingRestoreFigurePath.reset();
        m_figureIndex.reset();
        // showFigure records the location and path but not the index. The call after it looks the
        // index up in the list, if the list is in.
        showFigure(population.figure);
        updateDescriptionPane();
    } else if (population.imageLocation) {
        m_pendingRestoreFigureIndex.reset();
        m_pendingRestoreFigurePath.reset();
        showImage(population.imageLocation, population.imagePath, population.altText);
        // The book's figures may be in already (another viewer of the book
        // loaded them): the image's place shows View in Book at once, and
        // finds its figure, whether or not its file can be read.
        updateDescriptionPane();
    }
    bindActions();
    const QString seen = userState().text(userState().hasSeenFigureViewerKey, QString()).value_or(QString());
    // Only the exact text "true" counts as seen; a missing or different value brings the help up.
    if (seen != QLatin1String("true")) {
        m_firstTimeHelpWaits = true;
        showFirstTimeHelpWhenInFront();
    }
}

void FigureViewerViewController::showFirstTimeHelpWhenInFront()
{
    if (!m_firstTimeHelpWaits)
        return;
    // A viewer the last session brought back behind another window waits
    // until the person brings it forward: its help would take the keyboard
    // from the window in front.
    QWidget *window = m_theView ? m_theView->window() : nullptr;
    if (!window || !m_theView->isVisible() || !window->isActiveWindow()) {
        // One watch is enough however often this is called. It stays until the help is shown, and
        // each change of the focused window runs the whole test again.
        if (!m_frontWatch) {
            QPointer<FigureViewerViewController> self(this);
            m_frontWatch = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [self] {
                if (self)
                    self->showFirstTimeHelpWhenInFront();
            });
        }
        return;
    }
    // The flag and the watch are cleared before showHelp, since showing the popover can itself
    // move the focus and bring control back here.
    m_firstTimeHelpWaits = false;
    disconnect(m_frontWatch);
    m_frontWatch = {};
    figureViewVC()->showHelp();
    // Saved only once the help is really up. A viewer that is closed without ever coming to the
    // front leaves the setting as it was, and the help comes the next time.
    userState().setText(userState().hasSeenFigureViewerKey, QStringLiteral("true"));
}

void FigureViewerViewController::armLoadTimer()
{
    figureViewVC()->armTimer();
}

void FigureViewerViewController::figuresDidLoad(const Figures &figures, bool skipRestore)
{
    assertMainThread("FigureViewerViewController::figuresDidLoad");
    // The list is taken and the buttons refreshed even while loading, so stepping works with the
    // figures that are in so far.
    m_figureVMs = figures;
    updateDescriptionPane();
    if (skipRestore)
        return;
    // The saved path is tried before the saved index, as a path names the image itself while an
    // index means something else once the list changes.
    std::optional<int> chosen = pendingRestorePathIndex();
    if (!chosen) {
        // An index that doesn't fit is left pending instead of dropped: a saved 5 with three
        // figures in the list waits for a later list of at least six.
        if (!m_pendingRestoreFigureIndex || *m_pendingRestoreFigureIndex < 0
            || *m_pendingRestoreFigureIndex >= m_figureVMs.size())
            return;
        chosen = m_pendingRestoreFigureIndex;
    }
    m_figureIndex.reset();
    showFigure(m_figureVMs[*chosen]);
    updateDescriptionPane();
    // Used once. Otherwise each later update of the list would take the reader back to the
    // restored figure.
    m_pendingRestoreFigureIndex.reset();
    m_pendingRestoreFigurePath.reset();
}

std::optional<int> FigureViewerViewController::pendingRestorePathIndex() const
{
    if (!m_pendingRestoreFigurePath || m_pendingRestoreFigurePath->isEmpty())
        return std::nullopt;
    // The whole list is searched for the full path before file names are tried, so an exact match
    // further down wins over an earlier figure whose file merely has the same name.
    for (int i = 0; i < m_figureVMs.size(); ++i) {
        if (imagePathOf(*m_figureVMs[i]) == *m_pendingRestoreFigurePath)
            return i;
    }
    const QString name = QFileInfo(*m_pendingRestoreFigurePath).fileName();
    // A path that ends in a slash has no file name. An empty name would equal that of a figure
    // without an image path and pick it by mistake.
    if (name.isEmpty())
        return std::nullopt;
    // Finds the image when its folder has changed: "old/fig2.png" matches "new/fig2.png". If
    // several figures share the name, the first in the list is taken.
    for (int i = 0; i < m_figureVMs.size(); ++i) {
        if (QFileInfo(imagePathOf(*m_figureVMs[i])).fileName() == name)
            return i;
    }
    return std::nullopt;
}

QString FigureViewerViewController::bodyOf(const FigureViewModel &figure) const
{
    // The alternative text is used only where the caption has no body, and it is labelled so that
    // it can't be taken for the caption.
    if (figure.captionBody.isEmpty() && !figure.altText.isEmpty())
        return tr("Alt Text: [%1]").arg(figure.altText);
    return figure.captionBody;
}

void FigureViewerViewController::updateDescriptionPane()
{
    figureDescriptionVC()->viewInBookButton()->setVisible(m_imageLocation != nullptr);
    FigureViewViewController *pane = figureViewVC();
    // Without a list or a place there is nothing to step through. refreshActions still runs on
    // this early way out, so the menu and shortcuts agree with the buttons.
    if (m_figureVMs.isEmpty() || !m_imageLocation) {
        pane->nextFigure()->setEnabled(false);
        pane->previousFigure()->setEnabled(false);
        refreshActions();
        return;
    }
    // The search runs only while the index is unset. Stepping sets the index itself, and the other
    // ways in reset it to have it worked out from the image's place.
    if (!m_figureIndex) {
        std::optional<int> found;
        for (int i = 0; i < m_figureVMs.size() && !found; ++i) {
            const auto &figure = m_figureVMs[i];
            if (figure->location && figure->location->compare(*m_imageLocation) == tessellor::QNBookLocation::same)
                found = i;
        }
        // The path is the second choice, for an image whose location equals that of no figure in
        // the list.
        if (!found && m_imagePath) {
            for (int i = 0; i < m_figureVMs.size() && !found; ++i) {
                if (imagePathOf(*m_figureVMs[i]) == *m_imagePath)
                    found = i;
            }
        }
        // The index stays unset, so the next call, perhaps with more figures loaded, searches
        // again.
        if (!found) {
            pane->nextFigure()->setEnabled(false);
            pane->previousFigure()->setEnabled(false);
            refreshActions();
            return;
        }
        const auto &figure = m_figureVMs[*found];
        showTexts(figure->captionTitle, bodyOf(*figure), figure->altText);
        m_figureIndex = found;
        PM_LOG(QStringLiteral("figure viewer: figure %1 of %2").arg(*found + 1).arg(m_figureVMs.size()));
    }
    const int i = *m_figureIndex;
    // Of five figures, index 0 enables only next, index 4 only previous, and the ones between
    // enable both. A single figure enables neither.
    pane->nextFigure()->setEnabled(i < m_figureVMs.size() - 1);
    pane->previousFigure()->setEnabled(i != 0 && m_figureVMs.size() > 1);
    refreshActions();
}

void FigureViewerViewController::showNextFigure()
{
    // Checked here although the button may be disabled: the buttons are brought up to date only
    // when the image is presented, and quick presses can reach the end before that.
    if (!m_figureIndex || m_figureVMs.isEmpty() || *m_figureIndex >= m_figureVMs.size() - 1)
        return;
    // Moved before the load starts, so a second press counts on from the new figure, and
    // presentLoadedImage finds the right caption under the index.
    m_figureIndex = *m_figureIndex + 1;
    showFigure(m_figureVMs[*m_figureIndex]);
}

void FigureViewerViewController::showPreviousFigure()
{
    if (!m_figureIndex || *m_figureIndex <= 0 || m_figureVMs.isEmpty())
        return;
    m_figureIndex = *m_figureIndex - 1;
    showFigure(m_figureVMs[*m_figureIndex]);
}

void FigureViewerViewController::showFigure(const std::shared_ptr<FigureViewModel> &figure)
{
    if (!figure)
        return;
    armLoadTimer();
    m_imageLocation = figure->location;
    m_imagePath = imagePathOf(*figure);
    // Each load takes a new number. If load 3 is still running when the next figure starts load 4,
    // the result of 3 no longer matches and is dropped, however late it arrives.
    const quint64 generation = ++m_loadGeneration;
    QPointer<FigureViewerViewController> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in this temporary lambda and be gone
    // after the first suspension.
    [](QPointer<FigureViewerViewController> self, std::shared_ptr<FigureViewModel> figure,
       quint64 generation) -> QCoro::Task<> {
        std::shared_ptr<tessellor::QNImageData> image = co_await figure->loadImage();
        // The viewer may have been closed during the wait, so self is tested before a member is
        // touched.
        if (self)
            co_await self->presentLoadedImage(image, figure->altText, generation);
    }(self, figure, generation);
}

void FigureViewerViewController::showImage(Location location, const QString &path, const QString &altText)
{
    // The image comes without an index; updateDescriptionPane looks for the figure that has the
    // same place or path.
    m_figureIndex.reset();
    armLoadTimer();
    m_imageLocation = std::move(location);
    m_imagePath = path;
    std::shared_ptr<tessellor::Book> book = m_book.lock();
    if (!book)
        return;
    const quint64 generation = ++m_loadGeneration;
    QPointer<FigureViewerViewController> self(this);
    // The book is held weakly by the viewer, so the coroutine takes the shared pointer along and
    // keeps the book alive until the image is read. It captures nothing, for the same reason as in
    // showFigure.
    [](QPointer<FigureViewerViewController> self, std::shared_ptr<tessellor::Book> book, QString path, QString altText,
       quint64 generation) -> QCoro::Task<> {
        std::shared_ptr<tessellor::QNImageData> image;
        try {
            image = co_await book->getImage(path);
        } catch (...) {
            co_return;
        }
        if (self)
            co_await self->presentLoadedImage(image, altText, generation);
    }(self, book, path, altText, generation);
}

QCoro::Task<> FigureViewerViewController::presentLoadedImage(std::shared_ptr<tessellor::QNImageData> image,
                                                              QString altText, quint64 generation)
{
    if (generation != m_loadGeneration)
        co_return;
    FigureViewViewController *pane = figureViewVC();
    FigureScrollView *scroll = pane->figureScrollView();
    // A missing image still counts as presented: the placeholder is shown, the indicator stops and
    // imagePresented is sent. The empty texts make showTexts fall back to the book's title.
    if (!image) {
        pane->stopLoadingIndicator();
        showTexts(QString(), QString(), QString());
        scroll->showRaster(QNImageHandler::missingImage());
        PM_LOG(QStringLiteral("figure viewer: no image"));
        emit imagePresented();
        co_return;
    }
    bool wholeToCome = false;
    QFuture<QImage> whole;
    if (image->isSvg()) {
        scroll->showSvg(QNImageHandler::withoutExternalReferences(QString::fromUtf8(image->getSvgData())).toUtf8());
        // A drawing that could not be shown leaves the scroll view without an image, and the
        // placeholder takes its place.
        if (!scroll->hasImage())
            scroll->showRaster(QNImageHandler::missingImage());
    } else {
        // The picture is decoded beside the GUI thread, whole and, for a
        // large photograph, at the size it is shown: that shows first, its
        // own pixels as they come (for zooming in).
        QPointer<FigureViewerViewController> self(this);
        const QByteArray bytes = image->getPNGData();
        // Measured here, on the GUI thread, because it reads widgets. The workers get only copies
        // of the bytes and the size, and touch neither the viewer nor the image object.
        const QSize room = roomForImage();
        // Named futures: a temporary awaited in place is destroyed twice by this compiler.
        whole = QtConcurrent::run([bytes] { return tessellor::bookimages::decodeWhole(bytes); });
        QFuture<tessellor::bookimages::ScreenImage> decoding
            = QtConcurrent::run([bytes, room] { return tessellor::bookimages::decodeForScreen(bytes, room); });
        tessellor::bookimages::ScreenImage decoded = co_await decoding;
        // Checked after each wait, with self first: once the viewer is gone, reading
        // m_loadGeneration would touch freed memory.
        if (!self || generation != m_loadGeneration)
            co_return;
        // The whole picture is used at once if it is already there, which saves showing a smaller
        // one first. It is also waited for when the decoding for the screen gave nothing. The
        // invalid QSize records that no second step is to follow.
        if (decoded.image.isNull() || whole.isFinished()) {
            QImage wholeNow = co_await whole;
            decoded = { wholeNow, QSize() };
            if (!self || generation != m_loadGeneration)
                co_return;
        }
        // Neither decoder could read the bytes, so the image handler has the last try.
        if (decoded.image.isNull())
            decoded = { pane->imageHandler()->image(FigureImageRecord(image)), QSize() };
        wholeToCome = decoded.wholeSize.isValid();
        scroll->showRaster(decoded.image, decoded.wholeSize);
    }
    // Each new image starts at magnification 1. This path doesn't send magnificationChanged, so
    // the toolbar items are updated directly and the actions by updateDescriptionPane below.
    scroll->setMagnification(1.0);
    pane->updateZoomButtons();
    sizeWindowToImage();
    if (m_figureIndex && *m_figureIndex < m_figureVMs.size()) {
        const auto &figure = m_figureVMs[*m_figureIndex];
        showTexts(figure->captionTitle, bodyOf(*figure), figure->altText);
    } else {
        // No index yet: the alternative text serves as the title for now. updateDescriptionPane,
        // called next, puts the figure's caption in its place if it finds the figure.
        showTexts(altText, QString(), altText);
    }
    updateDescriptionPane();
    pane->stopLoadingIndicator();
    const QSizeF size = scroll->imageSize();
    PM_LOG(QStringLiteral("figure viewer shows %1 (%2x%3%4)")
               .arg(m_imagePath.value_or(QString()))
               .arg(int(size.width()))
               .arg(int(size.height()))
               .arg(image->isSvg() ? QStringLiteral(", drawing") : QString()));
    emit imagePresented();
    if (!wholeToCome)
        co_return;
    QPointer<FigureViewerViewController> self(this);
    // The reduced picture is already on the screen during this wait. If the reader steps on
    // meanwhile, the number no longer matches and these pixels are not laid over the next figure.
    const QImage pixels = co_await whole;
    if (!self || generation != m_loadGeneration)
        co_return;
    scroll->showWhole(pixels);
    // wholeImagePresented is sent only if the scroll view really took the pixels, and always after
    // imagePresented for the same image.
    if (scroll->showsWhole()) {
        PM_LOG(QStringLiteral("figure viewer has the whole of %1").arg(m_imagePath.value_or(QString())));
        emit wholeImagePresented();
    }
}

QSize FigureViewerViewController::roomForImage()
{
    // What the image can fill at magnification 1, in pixels: its pane, or
    // the window (its pane may not be laid out yet), or half the screen, to
    // which a window of its own is sized to the image.
    FigureScrollView *scroll = figureViewVC()->figureScrollView();
    // expandedTo takes the larger value for each direction. A pane of 100 by 30 in a window of 800
    // by 600, on a screen with 1920 by 1080 available, gives 960 by 600, and at a pixel ratio of 2
    // the room is 1920 by 1200.
    QSize room = scroll->viewport()->size().expandedTo(scroll->window()->size());
    if (QWidget *window = ownWindow ? ownWindow() : nullptr) {
        if (QScreen *screen = window->screen())
            room = room.expandedTo(screen->availableGeometry().size() / 2);
    }
    return (QSizeF(room) * scroll->devicePixelRatioF()).toSize();
}

void FigureViewerViewController::sizeWindowToImage()
{
    // std::exchange comes first in the test so that the flag is used up even when there is no
    // window of its own. It holds back one sizing, which keeps a restored frame, and later images
    // size the window as usual.
    if (std::exchange(m_skipSizeToImageOnFirstLoad, false) || !ownWindow)
        return;
    QWidget *window = ownWindow();
    FigureScrollView *scroll = figureViewVC()->figureScrollView();
    if (!window || !scroll->hasImage())
        return;
    // Used only if neither the window nor the application has a screen to ask.
    QRect visible(0, 0, 1600, 1000);
    if (QScreen *screen = window->screen())
        visible = screen->availableGeometry();
    else if (QScreen *primary = QGuiApplication::primaryScreen())
        visible = primary->availableGeometry();
    const QSizeF image = scroll->imageSize();
    // The image's size is raised to at least 411 and capped at half the screen. With 1600 by 1000
    // available, an image of 300 by 2000 gives a width of 411 and a height of 350 + 150 = 500. The
    // 150 is taken off before the cap and added after it, so the total stays within half the
    // height.
    const int width = int(std::min(visible.width() / 2.0, std::max(411.0, image.width())));
    const int height = int(std::min(visible.height() / 2.0 - 150, std::max(411.0, image.height())) + 150);
    const QRect frame = window->frameGeometry();
    // A window that is already large enough in both directions is left as it is, so stepping to a
    // smaller figure doesn't shrink it.
    if (width > frame.width() || height > frame.height())
        window->resize(width, height);
}

void FigureViewerViewController::showTexts(const QString &title, const QString &body, const QString &altText)
{
    // The first text that isn't empty wins: title, body, alternative text, then the book's title.
    // The result names the window, the tool tip and the image for a screen reader, so none of them
    // is left blank.
    QString shown;
    if (!title.isEmpty())
        shown = title;
    else if (!body.isEmpty())
        shown = body;
    else if (!altText.isEmpty())
        shown = tr("Alt Text: [%1]").arg(altText);
    else if (m_bookViewModel)
        shown = tr("Figure in book: %1").arg(m_bookViewModel->displayTitle());
    else
        shown = tr("Figure");
    updateWindowTitle(shown);
    FigureScrollView *scroll = figureViewVC()->figureScrollView();
    scroll->setToolTip(shown);
    scroll->setAccessibleName(shown);
    QString paneTitle = title;
    QString paneBody = body;
    if (title.isEmpty() && body.isEmpty()) {
        paneTitle = shown;
    } else if (body.isEmpty() && title.contains(QLatin1Char('\n'))) {
        const QStringList pieces = title.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A title of two lines without a body is split: "Figure 3" and "The heart" become title
        // and body. Empty lines are skipped and don't count, and a title of three or more lines
        // stays whole.
        if (pieces.size() == 2) {
            paneTitle = pieces[0];
            paneBody = pieces[1];
        }
    }
    figureDescriptionVC()->configure(paneTitle, paneBody);
}

void FigureViewerViewController::updateWindowTitle(const QString &title)
{
    m_windowTitle = title;
    if (m_theView)
        m_theView->setAccessibleName(title);
    emit windowTitleChanged(title);
}

QCoro::Task<> FigureViewerViewController::viewInBook()
{
    // Needs a place, a book model and a handler from the owner of the viewer; if one is missing,
    // the command does nothing.
    if (!m_imageLocation || !m_bookViewModel || !openBookAt)
        co_return;
    PM_LOG(QStringLiteral("figure viewer: view in book at %1").arg(m_imageLocation->getCFI()));
    co_await openBookAt(m_imageLocation);
}

void FigureViewerViewController::closeWindow()
{
    if (closeWindowHandler)
        closeWindowHandler();
}

// Keys pressed in the description pane are sent on to the image pane, so zooming, scrolling and
// Escape work wherever the focus is.
void FigureViewerViewController::bindActions()
{
    QPointer<FigureViewerViewController> self(this);
    FigureDescriptionViewController *pane = figureDescriptionVC();
    FigureViewViewController *image = figureViewVC();
    auto viewInBookNow = [self](const base::Unit &) {
        if (self)
            self->viewInBook();
    };
    pane->viewInBookPressed.sink(viewInBookNow).store(m_subscriptions);
    pane->showNextFigure.sink([self](const base::Unit &) {
        if (self)
            self->showNextFigure();
    }).store(m_subscriptions);
    pane->showPreviousFigure.sink([self](const base::Unit &) {
        if (self)
            self->showPreviousFigure();
    }).store(m_subscriptions);
    // The zoomLarger and zoomSmaller events go through perform and stay silent at the limits,
    // whereas the "=" and "-" keys below beep there.
    pane->zoomLarger.sink([self](const base::Unit &) {
        if (self)
            self->perform(Command::zoomIn);
    }).store(m_subscriptions);
    pane->zoomSmaller.sink([self](const base::Unit &) {
        if (self)
            self->perform(Command::zoomOut);
    }).store(m_subscriptions);
    pane->equalPressed.sink([self](const base::Unit &) {
        if (self)
            self->figureViewVC()->zoomInWithBeep();
    }).store(m_subscriptions);
    pane->minusPressed.sink([self](const base::Unit &) {
        if (self)
            self->figureViewVC()->zoomOutWithBeep();
    }).store(m_subscriptions);
    pane->escapePressed.sink([self](const base::Unit &) {
        if (self)
            self->closeWindow();
    }).store(m_subscriptions);
    pane->downArrowPressed.sink([self](bool) {
        if (self)
            self->figureViewVC()->scrollDownByLine();
    }).store(m_subscriptions);
    pane->upArrowPressed.sink([self](bool) {
        if (self)
            self->figureViewVC()->scrollUpByLine();
    }).store(m_subscriptions);
    pane->leftArrowPressed.sink([self](bool) {
        if (self)
            self->figureViewVC()->scrollLeftByLine();
    }).store(m_subscriptions);
    pane->rightArrowPressed.sink([self](bool) {
        if (self)
            self->figureViewVC()->scrollRightByLine();
    }).store(m_subscriptions);
    // Keeps the zoom actions in step when the magnification changes inside the image pane, by
    // wheel or toolbar for example.
    image->magnificationChanged.sink([self](double) {
        if (self)
            self->refreshActions();
    }).store(m_subscriptions);
    m_theView->setOverrideEscapeHandling(true);
    m_theView->setOverrideArrowHandling(true);
    m_dividerSizerView->setOverrideArrowHandling(true);
    // The connections below last as long as the view and must not be made twice, or one key press
    // would act twice. The sinks above are outside this check.
    if (m_theView->property("pagemoorBound").toBool())
        return;
    m_theView->setProperty("pagemoorBound", true);
    connect(m_theView, &BasicView::pressed, this, [this] { viewInBook(); });
    connect(m_theView, &BasicView::equalPressed, this, [this] { figureViewVC()->zoomInWithBeep(); });
    connect(m_theView, &BasicView::minusPressed, this, [this] { figureViewVC()->zoomOutWithBeep(); });
    connect(m_theView, &BasicView::escapePressed, this, &FigureViewerViewController::closeWindow);
    connect(m_figureContainer, &BasicView::escapePressed, this, &FigureViewerViewController::closeWindow);
    m_figureContainer->setOverrideEscapeHandling(true);
    connect(m_theView, &BasicView::downArrowPressed, this, [this] { figureViewVC()->scrollDownByLine(); });
    connect(m_theView, &BasicView::upArrowPressed, this, [this] { figureViewVC()->scrollUpByLine(); });
    connect(m_theView, &BasicView::leftArrowPressed, this, [this] { figureViewVC()->scrollLeftByLine(); });
    connect(m_theView, &BasicView::rightArrowPressed, this, [this] { figureViewVC()->scrollRightByLine(); });
    connect(m_dividerSizerView, &BasicView::focusChange, this, [this](bool focused) {
        m_dividerSizerView->setBackgroundColor(focused ? QColor(QStringLiteral("#0093C4")) : QColor(Qt::transparent));
    });
    // The up arrow moves the divider up by making the image pane lower: 300 becomes 290.
    // setDividerPosition holds the result within its bounds, so a held key stops there.
    connect(m_dividerSizerView, &BasicView::upArrowPressed, this,
            [this] { setDividerPosition(m_figureContainer->height() - 10); });
    connect(m_dividerSizerView, &BasicView::downArrowPressed, this,
            [this] { setDividerPosition(m_figureContainer->height() + 10); });
}

bool FigureViewerViewController::validateMenuItem(Command command) const
{
    // Before the image pane exists the magnification counts as 1, which allows both zooms. The
    // member is read directly, since this const method can't create the pane.
    const double m = m_figureViewVC ? m_figureViewVC->figureScrollView()->magnification() : 1.0;
    switch (command) {
    case Command::nextFigure:
        // The same conditions as in showNextFigure and showPreviousFigure; if they differ, an
        // enabled command would do nothing.
        return m_figureIndex && !m_figureVMs.isEmpty() && *m_figureIndex < m_figureVMs.size() - 1;
    case Command::previousFigure:
        return m_figureIndex && *m_figureIndex > 0 && !m_figureVMs.isEmpty();
    case Command::zoomIn:
        return m < FigureViewViewController::maxFigureMagnification;
    case Command::zoomOut:
        return m > FigureViewViewController::minFigureMagnification;
    case Command::viewInBook:
        return m_imageLocation && m_bookViewModel;
    case Command::close:
        return true;
    }
    return false;
}

void FigureViewerViewController::perform(Command command)
{
    assertMainThread("FigureViewerViewController::perform");
    switch (command) {
    case Command::nextFigure:
        showNextFigure();
        break;
    case Command::previousFigure:
        showPreviousFigure();
        break;
    case Command::zoomIn:
        figureViewVC()->zoomIn();
        break;
    case Command::zoomOut:
        figureViewVC()->zoomOut();
        break;
    case Command::viewInBook:
        viewInBook();
        break;
    case Command::close:
        closeWindow();
        break;
    }
}

QAction *FigureViewerViewController::action(Command command) const
{
    const int index = int(command);
    // The actions are stored by the number of their command. Before the first refreshActions the
    // list is empty and the answer is null.
    return index < m_actions.size() ? m_actions[index].data() : nullptr;
}

void FigureViewerViewController::refreshActions()
{
    if (!m_theView)
        return;
    // The actions are made on the first call and only enabled or disabled afterwards, so pointers
    // handed out by action() stay valid between refreshes.
    if (m_actions.isEmpty()) {
        struct Made
        {
            Command command;
            QString title;
            QKeySequence keys;
        };
        // The keys the viewer's keyboard help lists: "<" and ">" step
        // between figures, Control-V goes back to the image in the book.
        const Made all[] = {
            { Command::nextFigure, tr("Next Figure"), QKeySequence(Qt::Key_Greater) },
            { Command::previousFigure, tr("Previous Figure"), QKeySequence(Qt::Key_Less) },
            { Command::zoomIn, tr("Zoom In"), QKeySequence(QKeySequence::ZoomIn) },
            { Command::zoomOut, tr("Zoom Out"), QKeySequence(QKeySequence::ZoomOut) },
            { Command::viewInBook, tr("View in Book"), QKeySequence(Qt::CTRL | Qt::Key_V) },
            { Command::close, tr("Close"), QKeySequence() },
        };
        for (const Made &made : all) {
            auto *action = new QAction(made.title, m_theView);
            action->setShortcut(made.keys);
            // The shortcuts work only while the focus is in this viewer, so two viewers in one
            // window don't compete for the same key.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Copied because the lambda runs long after the local table has gone.
            const Command command = made.command;
            connect(action, &QAction::triggered, this, [this, command] {
                // Tested again when triggered, as the enabled state dates from the last refresh
                // and may be out of date by now.
                if (validateMenuItem(command))
                    perform(command);
            });
            m_theView->addAction(action);
            // The position in the list has to equal the command's number, because action() and the
            // loop at the end convert between them. A new command needs its row in the matching
            // place.
            m_actions.append(action);
        }
        // "+" is "=" with Shift on most keyboards, and the keypad's own:
        // it zooms in as "=" does, with a beep at the limit.
        m_zoomInKey = new QAction(tr("Zoom In"), m_theView);
        m_zoomInKey->setShortcut(QKeySequence(Qt::Key_Plus));
        m_zoomInKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(m_zoomInKey, &QAction::triggered, this, [this] { figureViewVC()->zoomInWithBeep(); });
        m_theView->addAction(m_zoomInKey);
    }
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i])
            m_actions[i]->setEnabled(validateMenuItem(Command(i)));
    }
}

} // namespace pagemoor
