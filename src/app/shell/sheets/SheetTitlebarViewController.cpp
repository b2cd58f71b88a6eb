/*
 * Shows a content controller as a sheet, with or without a title bar, or in an application-modal
 * window, and turns the code it ends with into one of the caller's callbacks. The instance draws
 * the bar: embed() sets the title and connects the close button, and show() then presents content
 * under that title. The three presenters share the steps of freeing the content from an old
 * window, checking its size, hosting it in a new window and disposing of that afterwards. The
 * sheet roads try again after a short delay when something had to be closed first.
 */
#include "app/shell/sheets/SheetTitlebarViewController.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/text/BasicTextField.h"
#include "app/shell/sheets/ApplicationModal.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/CanBecomeKeyEscapableWindow.h"
#include "app/views/windows/EscapableWindow.h"
#include "app/views/windows/MyWindow.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The pause before a second try, after an old sheet or window was told to end.
constexpr int retryDelayMs = 100;
constexpr int diagnosticsDelayMs = 50;
constexpr int titlebarHeight = 28;
constexpr int circleSize = 14;
const QSize defaultContentSize(400, 200);
// Set on a presentation window that has become the owner of its content controller;
// disposeWindow() reads it to decide whether the view must be handed back.
const char *const adoptedProperty = "pagemoorPresentationOwnsContent";

// How the platform describes a value, for the log.
template<class T> QString describe(const T &value)
{
    QString text;
    // The temporary stream is destroyed at the end of this statement, which flushes it, so the
    // text is complete when returned.
    QDebug(&text).nospace() << value;
    return text;
}

QString describeWindow(const QWidget *window)
{
    return window ? describe(window) : QStringLiteral("nil");
}

// "circle.fill": a filled disc, 20 x 20, black (tinted before use).
QImage circleFill()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The inset of half a pixel keeps the smoothed edge inside the image.
    painter.drawEllipse(QRectF(0.5, 0.5, 19, 19));
    return image;
}

// The size a content view is shown at: the size it was given, else the size
// its layout asks for.
QSize contentSize(QWidget *view)
{
    // Qt sets this attribute once a widget has been resized explicitly, which separates a chosen
    // size from the initial default.
    if (view->testAttribute(Qt::WA_Resized))
        return view->size();
    view->adjustSize();
    return view->size();
}

// A content view with no width or height is shown at the default size.
QSize validatedSize(QWidget *view, const QString &warning)
{
    const QSize size = contentSize(view);
    // Both sides must be positive: a view of 0 x 300 is logged and shown at 400 x 200.
    if (size.width() > 0 && size.height() > 0)
        return size;
    PM_LOG(warning + describe(QRect(view->pos(), size))
           + QStringLiteral(". Setting default size."));
    view->resize(defaultContentSize);
    return defaultContentSize;
}

// The window a content view is shown in now, or nullptr.
QWidget *windowOfContent(QWidget *view)
{
    // A view without a parent is its own window. It counts as shown when visible; otherwise it is
    // merely not placed anywhere yet.
    QWidget *window = view->window();
    if (window != view)
        return window;
    return view->isVisible() ? view : nullptr;
}

// Takes the content out of the window it is still in: a sheet ends from
// outside, any other window closes and lets go of the view. A document
// window only lets go: closing it would take everything else in it along.
void releaseContentWindow(QWidget *view, QWidget *window)
{
    // Ending the sheet is enough here, because its completion disposes of the window and gives
    // back the view.
    if (WindowSheets::sheetParent(window)) {
        WindowSheets::endSheet(window, ModalResponse::abort);
        return;
    }
    if (!qobject_cast<MyWindow *>(window))
        window->close();
    // Detaching the view keeps it alive when its old window is deleted. A view that was itself the
    // window has no parent, and closing it was enough.
    if (view->parentWidget()) {
        view->setParent(nullptr);
        view->hide();
    }
}

// The parent of a sheet: the given window, else the key document window,
// else the first window of the application.
QWidget *chooseParent(QWidget *given)
{
    // The given widget may sit deep inside a window; sheets are attached to the window itself.
    if (given)
        return given->window();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MyWindow *>(widget) && widget->isVisible() && widget->isActiveWindow())
            return widget;
    }
    return firstApplicationWindow();
}

// Puts the content's view into `window` as its only content, at `size`.
void hostContent(QWidget *window, ViewController *content, QSize size, const QString &title)
{
    // Needed for rounded corners and the margin around a panel's shadow to let what lies behind
    // show through.
    window->setAttribute(Qt::WA_TranslucentBackground);
    // A dialog answers the first click: it is the window the person is asked to use.
    if (auto *debugWindow = qobject_cast<DebugNSWindow *>(window))
        debugWindow->setFirstClickOnlyActivates(false);
    QWidget *view = content->view();
    // The window paints nothing: content that does not paint itself gets the
    // window colour.
    if (!qobject_cast<BasicView *>(view))
        view->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout also makes it a child of the window, so it would be deleted
    // along with it unless disposeWindow() takes it out first.
    layout->addWidget(view);
    view->show();
    window->setFixedSize(size);
    // Screen readers name the dialog by its title.
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    // A controller marked as handed over lives and dies with the window from here on. One without
    // the mark stays with its owner and gets its view back at the end.
    if (content->property(SheetTitlebarViewController::ownedByPresentation).toBool()) {
        content->setParent(window);
        window->setProperty(adoptedProperty, true);
    }
}

// Done with a presentation window: a content controller owned elsewhere gets
// its view back, then the window goes.
void disposeWindow(QWidget *window, ViewController *content)
{
    if (!window)
        return;
    if (content && !window->property(adoptedProperty).toBool() && content->isViewLoaded()) {
        QWidget *view = content->view();
        // The view may have moved to another window in the meantime, and then it is left alone
        // there.
        if (view->window() == window) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    window->hide();
    // Deferred because this is called while the window's own ending is being handled.
    window->deleteLater();
}

// Nothing could be shown: a controller handed over is not kept either.
void dropUnshownContent(ViewController *content)
{
    // Controllers without the property belong to someone else and are left as they are.
    if (content && content->property(SheetTitlebarViewController::ownedByPresentation).toBool())
        content->deleteLater();
}

void call(const SheetTitlebarViewController::Callback &callback)
{
    if (callback)
        callback();
}

// The answer of a class presenter: logged, then its callback.
void answer(int code, const QString &head,
            const SheetTitlebarViewController::Callback &confirmMethod,
            const SheetTitlebarViewController::Callback &canceledMethod,
            const SheetTitlebarViewController::Callback &thirdMethod, bool logAbort)
{
    // Abort and cancel share a callback here, unlike in show(). So 0 and -1001 run
    // `canceledMethod`, 1002 runs `thirdMethod`, and any other code, such as -1002, confirms.
    if (code == ModalResponse::abort || code == ModalResponse::cancel) {
        if (code == ModalResponse::cancel || logAbort)
            PM_LOG(head + QStringLiteral(" - handling cancel"));
        call(canceledMethod);
    } else if (code == ModalResponse::third) {
        PM_LOG(head + QStringLiteral(" - handling third"));
        call(thirdMethod);
    } else {
        PM_LOG(head + QStringLiteral(" - handling ok"));
        call(confirmMethod);
    }
}

QString windowOpened(const QString &title)
{
    // The placeholder is the literal "%@", which QString::arg() does not know, hence the replace:
    // a title "Export" gives "Export window opened" when untranslated.
    QString text = QCoreApplication::translate("SheetTitlebarViewController", "%@ window opened");
    return text.replace(QStringLiteral("%@"), title);
}

Qt::WindowFlags sheetFlags()
{
    return Qt::Dialog | Qt::FramelessWindowHint;
}

} // namespace

SheetTitlebarViewController::SheetTitlebarViewController(QObject *parent) : ViewController(parent)
{
}

SheetTitlebarViewController::~SheetTitlebarViewController() = default;

// This getter and the ones after it ask for view() first, because loadView() is what fills the
// members.
BasicView *SheetTitlebarViewController::theView()
{
    view();
    return m_theView;
}

BasicView *SheetTitlebarViewController::stopLightView()
{
    view();
    return m_stopLightView;
}

BasicButton *SheetTitlebarViewController::closeButton()
{
    view();
    return m_closeButton;
}

BasicImageView *SheetTitlebarViewController::disabledMinimizeImageView()
{
    view();
    return m_disabledMinimizeImageView;
}

BasicImageView *SheetTitlebarViewController::disabledMaximizeImageView()
{
    view();
    return m_disabledMaximizeImageView;
}

BasicTextField *SheetTitlebarViewController::titleLabel()
{
    view();
    return m_titleLabel;
}

BasicBox *SheetTitlebarViewController::lineBelowTitle()
{
    view();
    return m_lineBelowTitle;
}

QWidget *SheetTitlebarViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("sheetTitlebar"));
    m_theView->setFixedHeight(titlebarHeight);

    m_stopLightView = new BasicView(m_theView);
    m_closeButton = new BasicButton(m_stopLightView);
    m_closeButton->setObjectName(QStringLiteral("sheetCloseButton"));
    m_disabledMinimizeImageView = new BasicImageView(m_stopLightView);
    m_disabledMaximizeImageView = new BasicImageView(m_stopLightView);
    auto *lights = new QHBoxLayout(m_stopLightView);
    lights->setContentsMargins(8, 0, 0, 0);
    lights->setSpacing(7);
    m_closeButton->setFixedSize(circleSize, circleSize);
    m_closeButton->setIconSize(QSize(circleSize, circleSize));
    for (QWidget *circle : { static_cast<QWidget *>(m_closeButton),
                             static_cast<QWidget *>(m_disabledMinimizeImageView),
                             static_cast<QWidget *>(m_disabledMaximizeImageView) }) {
        circle->setFixedSize(circleSize, circleSize);
        lights->addWidget(circle);
    }
    // The left margin of 8, three circles of 14, two gaps of 7 and 8 on the right make 72. The
    // spacer on the other side takes the same width.
    m_stopLightView->setFixedWidth(8 + 3 * circleSize + 2 * 7 + 8);

    m_titleLabel = new BasicTextField(QString(), BasicTextField::Editing::labelOnly, m_theView);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFrame(false);
    // A spacer as wide as the circles keeps the title centred on the bar.
    auto *balance = new QWidget(m_theView);
    balance->setFixedWidth(m_stopLightView->width());

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_stopLightView);
    row->addWidget(m_titleLabel, 1);
    row->addWidget(balance);

    m_lineBelowTitle = new BasicBox(m_theView);
    auto *column = new QVBoxLayout(m_theView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addWidget(m_lineBelowTitle);
    return m_theView;
}

void SheetTitlebarViewController::viewDidLoad()
{
    m_theView->setCornerRadius(4);
    m_theView->setWantsLayer(true);
    m_theView->setAcceptsFirst(false);
    m_stopLightView->setAcceptsFirst(false);
    m_stopLightView->setBackgroundColor(Qt::transparent);
    m_titleLabel->setAcceptsFirst(false);
    m_lineBelowTitle->setWantsLayer(true);
    m_lineBelowTitle->setFixedHeight(1);
    m_lineBelowTitle->setAcceptsFirst(false);

    makeStopLightImages();

    const QString close = tr("Close");
    m_closeButton->setToolTip(close);
    m_closeButton->setAccessibleName(close);
    m_closeButton->setAccessibleDescription(QString());
    m_closeButton->setBackgroundColor(Qt::transparent);
    // Escape closes the sheet; the keyboard starts on the content.
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    for (BasicImageView *grey :
         { m_disabledMinimizeImageView.data(), m_disabledMaximizeImageView.data() }) {
        grey->setAcceptsFirst(false);
        grey->setAccessibleName(QString());
    }
    // Watching the bar's Show event is how viewDidAppear() gets called.
    m_theView->installEventFilter(this);
}

// Runs at loading and again whenever the appearance changes. The colours are painted into the
// images, so these have to be made anew to follow it.
void SheetTitlebarViewController::makeStopLightImages()
{
    view();
    // The bar's colours follow the appearance along with the circles.
    m_theView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_titleLabel->setPalette(palette);
    m_titleLabel->setTextColor(PaletteColors::assetColor(QStringLiteral("PaletteBrightText")));
    m_lineBelowTitle->setBackgroundColor(
        PaletteColors::assetColor(QStringLiteral("PaletteCircleOver")));

    const QImage circle = circleFill();
    m_disabledCircle
        = tinted(circle, PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));
    m_redCircle = tinted(circle, QColor(QStringLiteral("#fe5f58")));
    const QImage cross = tinted(DrawnImages::xLargeIcon(), QColor(QStringLiteral("#990000")));
    // The crossed circle is composed once and kept, so that moving the pointer over the bar merely
    // swaps icons.
    m_redCircleWithX = QImage(m_redCircle.size(), QImage::Format_ARGB32_Premultiplied);
    m_redCircleWithX.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is used as an icon source.
        QPainter painter(&m_redCircleWithX);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), m_redCircle.size()), m_redCircle);
        // A 10 x 10 cross at (5, 5) leaves 5 on each side of the 20 x 20 disc, which centres it.
        painter.drawImage(QRect(5, 5, 10, 10), cross);
    }
    m_closeButton->setIcon(QIcon(QPixmap::fromImage(m_redCircle)));
    m_disabledMinimizeImageView->setImage(m_disabledCircle);
    m_disabledMaximizeImageView->setImage(m_disabledCircle);
}

// Call this before show(), which takes the window title, the log text and the announcement from
// the title stored here. `host` may be null; then the title and the connections are set up and the
// bar is not placed.
void SheetTitlebarViewController::embed(const QString &title, BasicView *host)
{
    view();
    m_subViewTitle = title;
    m_titleLabel->setText(title);
    m_titleLabel->setFont(SystemFonts::systemFont(13, QFont::Bold));
    m_titleLabel->setToolTip(title);
    m_titleLabel->setAccessibleName(title);
    m_titleLabel->setAccessibleDescription(title);
    if (host) {
        host->setAcceptsFirst(false);
        host->setBackgroundColor(Qt::transparent);
        // A widget holds one layout at a time and refuses a second, so the old one has to go
        // first.
        delete host->layout();
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_theView);
        // The host is at least 28 high, also when the bar has no height yet.
        host->setFixedHeight(m_theView->height() > 0 ? std::max(m_theView->height(), titlebarHeight)
                                                     : titlebarHeight);
    }
    setupSubscriptions();
}

// Can be run again after each embed(): the earlier subscriptions and connections are dropped
// first, so a click or a pointer move is handled once.
void SheetTitlebarViewController::setupSubscriptions()
{
    view();
    m_subscriptions.clear();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    QPointer<SheetTitlebarViewController> self(this);
    // The close method is looked up at the press, so the button serves whatever callback the
    // latest show() stored, even though embed() connected it earlier. The button itself does not
    // end the sheet; that is left to the callback.
    m_subscriptions.push_back(m_closeButton->pressed.sink([self](const base::Unit &) {
        if (self && self->m_closeMethod)
            self->m_closeMethod();
    }));
    m_connections.append(connect(m_theView, &BasicView::didChangeEffectiveAppearance, this,
                                 &SheetTitlebarViewController::makeStopLightImages));
    // The cross appears as soon as the pointer is anywhere over the bar, not just over the button.
    m_connections.append(connect(m_theView, &BasicView::enteredTrackingArea, this, [this] {
        m_closeButton->setIcon(QIcon(QPixmap::fromImage(m_redCircleWithX)));
    }));
    m_connections.append(connect(m_theView, &BasicView::leftTrackingArea, this, [this] {
        m_closeButton->setIcon(QIcon(QPixmap::fromImage(m_redCircle)));
    }));
    m_theView->removeTrackingAreas();
    m_theView->setupTrackingArea();
}

bool SheetTitlebarViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView && event->type() == QEvent::Show) {
        QPointer<SheetTitlebarViewController> self(this);
        // Deferred by one turn of the event loop, so that the window has finished its own showing
        // before the focus moves.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->viewDidAppear();
        });
    }
    return ViewController::eventFilter(watched, event);
}

void SheetTitlebarViewController::viewDidAppear()
{
    // With a screen reader running the focus is left where it is. The bar may also have been
    // hidden again before the queued call arrives.
    if (AccessibilitySettings::isScreenReaderRunning() || !m_theView || !m_theView->isVisible())
        return;
    QWidget *window = m_theView->window();
    if (window == m_theView)
        return;
    // The keyboard starts on the first control after the title bar.
    QWidget *candidate = window;
    // The focus chain is a ring, so coming back to the window means that no control fitted and the
    // focus stays unchanged. Controls of the bar, hidden or disabled ones and those not reached by
    // Tab are passed over.
    while ((candidate = candidate->nextInFocusChain()) != window) {
        if (m_theView->isAncestorOf(candidate) || !candidate->isVisibleTo(window)
            || !candidate->isEnabled() || !(candidate->focusPolicy() & Qt::TabFocus))
            continue;
        candidate->setFocus(Qt::TabFocusReason);
        return;
    }
}

// Checks first, then presents. If the content is still shown somewhere or the parent already has a
// sheet, that is ended and the whole call is repeated later; without a parent window it gives up
// and runs no callback.
void SheetTitlebarViewController::show(QWidget *parentWindow, ViewController *sheetViewController,
                                       Callback closeMethod, Callback confirmMethod,
                                       Callback canceledMethod, Callback thirdMethod)
{
    assertMainThread("SheetTitlebarViewController::show");
    if (m_isPresenting) {
        PM_LOG(
            QStringLiteral("⚠️ SheetTitlebarViewController.show: Already presenting, ignoring "
                           "duplicate call"));
        return;
    }
    if (!sheetViewController)
        return;
    // Kept for the close button; the same callback also runs when the sheet is aborted.
    m_closeMethod = closeMethod;
    QWidget *content = sheetViewController->view();

    const QPointer<SheetTitlebarViewController> self(this);
    const QPointer<QWidget> givenParent(parentWindow);
    const QPointer<ViewController> controller(sheetViewController);
    // Remembers whether a parent was asked for, since a null guarded pointer later could mean
    // either that none was given or that it has closed.
    const bool parentGiven = parentWindow != nullptr;
    auto retry = [self, givenParent, parentGiven, controller, closeMethod, confirmMethod,
                  canceledMethod, thirdMethod] {
        // Everything is checked again when the timer fires: this controller and the content may be
        // gone, or another presentation may have started.
        QTimer::singleShot(retryDelayMs, [=] {
            // A given parent that closed meanwhile is not swapped for another window.
            if (self && !self->m_isPresenting && controller && (givenParent || !parentGiven))
                self->show(givenParent, controller, closeMethod, confirmMethod, canceledMethod,
                           thirdMethod);
        });
    };

    if (QWidget *existing = windowOfContent(content)) {
        PM_LOG(QStringLiteral(
            "⚠️ SheetTitlebarViewController.show: View controller already has a window. "
            "Closing existing sheet first."));
        releaseContentWindow(content, existing);
        retry();
        return;
    }
    const QSize size = validatedSize(
        content,
        QStringLiteral("⚠️ SheetTitlebarViewController.show: View has invalid size: "));

    QWidget *parent = chooseParent(parentWindow);
    if (!parent) {
        PM_LOG(
            QStringLiteral("⚠️ SheetTitlebarViewController.show: No parent window available"));
        return;
    }
    if (QWidget *sheet = WindowSheets::attachedSheet(parent)) {
        PM_LOG(QStringLiteral(
            "⚠️ SheetTitlebarViewController.show: Parent window already has a sheet. "
            "Ending existing sheet first."));
        WindowSheets::endSheet(sheet, ModalResponse::abort);
        retry();
        return;
    }

    // Eight characters of a fresh id tie together the log lines of one presentation.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString head = QStringLiteral("📋 [") + id + QStringLiteral("] ");
    PM_LOG(head + QStringLiteral("SheetTitlebarViewController.show: Presenting sheet '")
           + m_subViewTitle + QStringLiteral("' on window '") + parent->windowTitle()
           + QStringLiteral("'"));
    PM_LOG(head + QStringLiteral("sheetViewController.view.window = ")
           + describeWindow(windowOfContent(content)));
    PM_LOG(head + QStringLiteral("window.attachedSheet = ")
           + describeWindow(WindowSheets::attachedSheet(parent)));
    PM_LOG(head + QStringLiteral("sheetViewController.view.frame = ")
           + describe(QRect(content->pos(), size)));
    PM_LOG(head + QStringLiteral("sheetViewController ObjectIdentifier = ")
           + describe(static_cast<const void *>(sheetViewController)));

    // Set after the last early return. Any earlier, and a try that did not present would block its
    // own repetition.
    m_isPresenting = true;
    auto *window = new EscapableWindow(parent, sheetFlags());
    window->setObjectName(QStringLiteral("titledSheet"));
    hostContent(window, sheetViewController, size, m_subViewTitle);
    // Closing the window by itself has to go through the sheet's ending as well, which
    // windowShouldClose() arranges.
    window->setShouldCloseHandler(
        [self, window] { return self ? self->windowShouldClose(window) : true; });
    PM_LOG(head + QStringLiteral("Created modalWindow, about to beginSheet"));
    m_hostWindow = parent;
    m_presentedWindow = window;

    const QPointer<QWidget> sheetWindow(window);
    // Runs when the sheet ends. If this controller has gone meanwhile, the window is still
    // disposed of but no callback runs.
    WindowSheets::beginSheet(parent, window, [=](int code) {
        if (!self) {
            disposeWindow(sheetWindow, controller);
            return;
        }
        // The state is cleared before any callback, so a callback may present the next sheet
        // through this same controller.
        self->m_isPresenting = false;
        self->m_hostWindow = nullptr;
        self->m_presentedWindow = nullptr;
        // Without its handler the window can go without asking windowShouldClose() again.
        if (sheetWindow)
            static_cast<EscapableWindow *>(sheetWindow.data())->setShouldCloseHandler({});
        PM_LOG(head + QStringLiteral("Sheet ended with response: ") + QString::number(code));
        disposeWindow(sheetWindow, controller);
        // Each ending has its own callback here: -1001 runs `closeMethod`, 0 `canceledMethod`,
        // 1002 `thirdMethod`, and any other code `confirmMethod`.
        if (code == ModalResponse::abort)
            call(closeMethod);
        else if (code == ModalResponse::cancel)
            call(canceledMethod);
        else if (code == ModalResponse::third)
            call(thirdMethod);
        else
            call(confirmMethod);
    });

    // Nothing but logging happens here. The sheet may have ended within the delay, hence the
    // guarded pointers and the "nil" texts.
    QTimer::singleShot(diagnosticsDelayMs, [head, controller, parent = QPointer<QWidget>(parent)] {
        QWidget *shown = controller && controller->isViewLoaded()
            ? windowOfContent(controller->view())
            : nullptr;
        PM_LOG(head + QStringLiteral("After beginSheet: sheetViewController.view.window = ")
               + describeWindow(shown));
        PM_LOG(head + QStringLiteral("After beginSheet: window.attachedSheet = ")
               + describeWindow(parent ? WindowSheets::attachedSheet(parent) : nullptr));
        if (shown) {
            PM_LOG(head + QStringLiteral("Sheet window frame = ")
                   + describe(shown->frameGeometry()));
            PM_LOG(
                head + QStringLiteral("Sheet window contentView subviews count = ")
                + QString::number(
                    shown->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size()));
        }
    });
    AccessibilityAnnouncer::announce(windowOpened(m_subViewTitle));
}

bool SheetTitlebarViewController::windowShouldClose(QWidget *)
{
    if (m_hostWindow && m_presentedWindow) {
        const QPointer<SheetTitlebarViewController> self(this);
        // The close is allowed at once and the sheet is ended on the next turn of the event loop,
        // outside the window's own close handling.
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            QPointer<QWidget> presented = self->m_presentedWindow;
            // The sheet may have ended by another road before this runs; then there is nothing
            // left to end. Otherwise the handler is removed first, so that the ending does not
            // lead back here.
            if (presented) {
                static_cast<EscapableWindow *>(presented.data())->setShouldCloseHandler({});
                WindowSheets::endSheet(presented, ModalResponse::abort);
            }
            self->m_hostWindow = nullptr;
            self->m_presentedWindow = nullptr;
            self->m_isPresenting = false;
        });
    }
    return true;
}

void SheetTitlebarViewController::showWithoutTitlebar(
    QWidget *parentWindow, ViewController *sheetViewController, const QString &subViewTitle,
    const QString &logString, Callback confirmMethod, Callback canceledMethod, Callback thirdMethod)
{
    assertMainThread("SheetTitlebarViewController::showWithoutTitlebar");
    if (!sheetViewController)
        return;
    QWidget *content = sheetViewController->view();
    const QPointer<QWidget> givenParent(parentWindow);
    const QPointer<ViewController> controller(sheetViewController);
    const bool parentGiven = parentWindow != nullptr;
    // Used after an old window or sheet was told to end. The delay leaves the event loop time to
    // finish that before the checks run again.
    auto retry = [=] {
        QTimer::singleShot(retryDelayMs, [=] {
            if (!controller)
                return;
            // A given parent that closed meanwhile is not swapped for another window.
            if (parentGiven && !givenParent) {
                // No window will take the controller over any more, so one that was handed over is
                // deleted here.
                dropUnshownContent(controller);
                return;
            }
            showWithoutTitlebar(givenParent, controller, subViewTitle, logString, confirmMethod,
                                canceledMethod, thirdMethod);
        });
    };

    if (QWidget *existing = windowOfContent(content)) {
        PM_LOG(QStringLiteral(
            "⚠️ SheetTitlebarViewController.showWithoutTitlebar: View controller already has a "
            "window. Closing existing sheet first."));
        releaseContentWindow(content, existing);
        retry();
        return;
    }
    const QSize size
        = validatedSize(content, QStringLiteral("⚠️ Dialog view has invalid size: "));
    QWidget *parent = chooseParent(parentWindow);
    if (!parent) {
        PM_LOG(QStringLiteral(
            "⚠️ SheetTitlebarViewController.showWithoutTitlebar: No parent window available"));
        // Without any window no callback runs, and a controller handed over for this sheet is
        // deleted.
        dropUnshownContent(sheetViewController);
        return;
    }
    if (QWidget *sheet = WindowSheets::attachedSheet(parent)) {
        PM_LOG(QStringLiteral(
            "⚠️ SheetTitlebarViewController.showWithoutTitlebar: Parent window already has a "
            "sheet. Ending existing sheet first."));
        WindowSheets::endSheet(sheet, ModalResponse::abort);
        retry();
        return;
    }

    auto *window = new EscapableWindow(parent, sheetFlags());
    window->setObjectName(QStringLiteral("sheet"));
    hostContent(window, sheetViewController, size, subViewTitle);
    const QPointer<QWidget> sheetWindow(window);
    const QString head = subViewTitle + QLatin1Char(' ') + logString;
    WindowSheets::beginSheet(parent, window, [=](int code) {
        // The window is put away before the callback runs, so the callback can open another sheet
        // with nothing of this one in the way.
        disposeWindow(sheetWindow, controller);
        answer(code, head, confirmMethod, canceledMethod, thirdMethod, false);
    });
    AccessibilityAnnouncer::announce(windowOpened(subViewTitle));
}

// Blocks until the window has been answered, then runs the callback before returning. It needs no
// parent window and has no retry: content still shown elsewhere is released and the call goes
// straight on.
void SheetTitlebarViewController::showAsAppModal(ViewController *sheetViewController,
                                                 const QString &subViewTitle,
                                                 const QString &logString, Callback confirmMethod,
                                                 Callback canceledMethod, Callback thirdMethod)
{
    assertMainThread("SheetTitlebarViewController::showAsAppModal");
    if (!sheetViewController)
        return;
    QWidget *content = sheetViewController->view();
    if (QWidget *existing = windowOfContent(content))
        releaseContentWindow(content, existing);
    const QSize size
        = validatedSize(content, QStringLiteral("⚠️ App modal dialog view has invalid size: "));

    auto *window = new CanBecomeKeyEscapableWindow(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("appModalDialog"));
    const QPointer<ViewController> controller(sheetViewController);
    hostContent(window, sheetViewController, size, subViewTitle);
    // Centres the window in the area left free by panels and docks: a 400 x 200 window on a free
    // area of 1920 x 1080 at (0, 0) goes to (760, 440). Without a screen the position is left to
    // the platform.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.x() + (area.width() - size.width()) / 2,
                     area.y() + (area.height() - size.height()) / 2);
    }
    AccessibilityAnnouncer::announce(windowOpened(subViewTitle));
    // A nested event loop runs in here, so the content may be deleted before it returns; the
    // guarded pointer covers that for disposeWindow().
    const int code = ApplicationModal::runModal(window);
    disposeWindow(window, controller);
    // Ended from outside counts as cancel: an aborted question never confirms.
    answer(code, subViewTitle + QLatin1Char(' ') + logString, confirmMethod, canceledMethod,
           thirdMethod, true);
}

// Shows another controller as a sheet under this bar's title, without callbacks.
void SheetTitlebarViewController::present(ViewController *viewController)
{
    if (!viewController)
        return;
    // If the bar is not placed in a window, view() is its own window and would make a wrong
    // parent; passing null lets chooseParent() pick one.
    QWidget *window = view()->window();
    showWithoutTitlebar(window != view() ? window : nullptr, viewController, m_subViewTitle,
                        QString());
}

void SheetTitlebarViewController::dismiss(ViewController *viewController)
{
    // Checked before view() is called, because asking for the view would load one just to dismiss
    // it.
    if (!viewController || !viewController->isViewLoaded())
        return;
    QWidget *window = viewController->view()->window();
    // A window that is not an attached sheet is left open. The cancel code makes the sheet's
    // completion run `canceledMethod`.
    if (WindowSheets::sheetParent(window))
        WindowSheets::endSheet(window, ModalResponse::cancel);
}

} // namespace pagemoor
