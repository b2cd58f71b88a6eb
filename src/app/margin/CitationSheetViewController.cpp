/*
 * Shows a book's citation in a sheet, one tab per citation style, and copies it to the clipboard
 * as rich and plain text. Choosing a tab renders the style in a coroutine, keeps the result or the
 * failure for that style, and then loads the finished page into a web view. Once loaded, the page
 * is measured, and the view and the sheet's window are fitted to it. Rendering, loading and
 * measuring all finish later than they are asked for, so a generation number ties each measurement
 * to its load, and guarded pointers cover a sheet closed meanwhile.
 */
#include "app/margin/CitationSheetViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/margin/CitationViewModel2.h"
#include "app/shell/notifications/Notifications.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AppearanceService.h"
#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <cmath>

namespace pagemoor {

namespace {

// For code outside the class, such as showCitationSheet, which has no tr of a QObject to inherit.
QString tr(const char *text)
{
    return QCoreApplication::translate("CitationSheetViewController", text);
}

// The page asks for nothing: every request but the page itself is refused.
class NothingFetched : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // The page passes because setHtml hands its text to the web engine as a data: URL. An image,
    // font or style sheet that the page names by an https address is refused here.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.requestUrl().scheme() != QLatin1String("data"))
            info.block(true);
    }
};

// Shows the page it is given; a click on a web link opens the browser, and
// nothing else moves the page anywhere.
class CitationPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // A clicked link is refused in the view whatever its address: an https link goes to the
    // browser, a mailto link does nothing. What remains is the load that setHtml starts, which
    // arrives as a data: URL in the main frame; refusing that as well would leave the view empty.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked) {
            if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http"))
                QDesktopServices::openUrl(url);
            return false;
        }
        return isMainFrame && url.scheme() == QLatin1String("data");
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

// The page's height: the tallest of what the document, its body and its
// root say, each raised to a whole number.
constexpr const char *measureScript = R"JS(
(function () {
  function n(v) { v = Number(v); return isFinite(v) ? Math.ceil(v) : 0; }
  var d = document, s = d.scrollingElement || d.documentElement, b = d.body, e = d.documentElement;
  var h = n(s && s.scrollHeight);
  if (b) h = Math.max(h, n(b.scrollHeight), n(b.offsetHeight), n(b.clientHeight));
  if (e) h = Math.max(h, n(e.scrollHeight), n(e.offsetHeight), n(e.clientHeight));
  return h || 0;
})()
)JS";

// The citation is read, not selected.
constexpr const char *noSelectionScript = R"JS(
(function () {
  var style = document.createElement('style');
  style.textContent = '* { -webkit-user-select: none; user-select: none; }';
  (document.head || document.documentElement).appendChild(style);
})()
)JS";

} // namespace

// Only keeps what it is given. The widgets and the first rendering wait until the view is asked
// for.
CitationSheetViewController::CitationSheetViewController(tessellor::CitationSource source,
                                                         QList<tessellor::CitationFormat> formats, QObject *parent)
    : ViewController(parent)
    , m_source(std::move(source))
    , m_formats(std::move(formats))
{
}

// The profile is a child of this object, so it is deleted by the base class after this body has
// run. The view's pointer is null when the view already went with its root widget, and deleting
// null does nothing.
CitationSheetViewController::~CitationSheetViewController()
{
    // The page goes before its profile.
    delete m_view.data();
}

// Each of these accessors calls view() first, because the member pointers are set only in
// loadView. Asking for a widget can therefore build the whole sheet and start the first rendering.
QTabBar *CitationSheetViewController::styleTabs() { view(); return m_tabs; }
QWebEngineView *CitationSheetViewController::citationView() { view(); return m_view; }
QPushButton *CitationSheetViewController::copyButton() { view(); return m_copy; }
QPushButton *CitationSheetViewController::closeButton() { view(); return m_close; }
QLabel *CitationSheetViewController::statusLabel() { view(); return m_status; }

// Builds the widgets without connecting them; viewDidLoad connects them and starts the first
// citation.
QWidget *CitationSheetViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("citationSheet"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(tr("Citation"), root);
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(20);
    title->setFont(font);
    title->setAccessibleName(title->text());
    title->setAccessibleDescription(tr("heading level 1"));
    layout->addWidget(title);
    m_tabs = new QTabBar(root);
    m_tabs->setObjectName(QStringLiteral("citationStyles"));
    m_tabs->setAccessibleName(tr("Citation style"));
    layout->addWidget(m_tabs);
    // Off the record: nothing of the page is kept. The view, and its page,
    // go before the profile (the destructor).
    m_profile = new QWebEngineProfile(this);
    // The profile does not take ownership of an interceptor, so the interceptor is made its child
    // to live exactly as long.
    m_profile->setUrlRequestInterceptor(new NothingFetched(m_profile));
    m_view = new QWebEngineView(root);
    m_view->setObjectName(QStringLiteral("citationText"));
    m_view->setAccessibleName(tr("Citation"));
    // The view is the page's parent, so deleting the view deletes the page too, which the
    // destructor relies on.
    auto *page = new CitationPage(m_profile, m_view);
    QWebEngineSettings *settings = page->settings();
    // This stops the page's own scripts, which belong to the main world. The scripts of this class
    // run in the application world, which the setting leaves working; moved to the main world, the
    // selection style and the measuring would stop.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    // The view is made as tall as its page once that is measured, so there is nothing to scroll.
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    QWebEngineScript noSelection;
    noSelection.setName(QStringLiteral("citationNoSelection"));
    noSelection.setSourceCode(QString::fromLatin1(noSelectionScript));
    noSelection.setInjectionPoint(QWebEngineScript::DocumentReady);
    noSelection.setWorldId(QWebEngineScript::ApplicationWorld);
    noSelection.setRunsOnSubFrames(false);
    page->scripts().insert(noSelection);
    // The page is to be read, not worked: it never takes the keyboard from
    // the sheet's tabs and buttons, neither as it loads nor under a click
    // (the web engine's own widget, made as the page first loads, included).
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    m_view->setPage(page);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->installEventFilter(this);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setMinimumWidth(460);
    // A stand-by height until the first measurement replaces it.
    m_view->setFixedHeight(140);
    // Its place is kept while it waits for its first page: the sheet is
    // sized for it from the start.
    QSizePolicy policy = m_view->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_view->setSizePolicy(policy);
    m_view->hide();
    layout->addWidget(m_view);
    m_status = new QLabel(root);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(tr("Cancel"), root);
    m_copy = new QPushButton(tr("Copy"), root);
    m_copy->setDefault(true);
    buttons->addWidget(m_close);
    buttons->addWidget(m_copy);
    layout->addLayout(buttons);
    return root;
}

// The tabs are added before currentChanged is connected: adding the first one makes it current and
// emits the signal, which would start a rendering while the list is still being filled. The last
// line shows the first style explicitly instead. With no formats nothing is rendered and the page
// stays hidden.
void CitationSheetViewController::viewDidLoad()
{
    for (const tessellor::CitationFormat format : std::as_const(m_formats))
        m_tabs->addTab(tessellor::BookCitation::name(format));
    connect(m_view->page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        // Read when the load ends and kept for both measurements, so choosing another tab within
        // the second makes the later result void.
        const int generation = m_generation;
        measure(generation);
        // Once more when fonts and layout have settled.
        QPointer<CitationSheetViewController> self(this);
        QTimer::singleShot(1000, this, [self, generation] {
            if (self)
                self->measure(generation);
        });
    });
    // The index is -1 when the bar has no current tab.
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_formats.size())
            show(m_formats[index]);
    });
    QObject::connect(m_copy, &QPushButton::clicked, this, &CitationSheetViewController::copyCitation);
    QObject::connect(m_close, &QPushButton::clicked, this, &CitationSheetViewController::closeRequested);
    // The page follows the application's appearance, also when it changes.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            &CitationSheetViewController::loadPage);
    if (!m_formats.isEmpty())
        show(m_formats.first());
}

// Gives a format in every state: before the tabs exist the index is 0, with an empty bar the
// current index -1 is raised to 0, and an empty list falls back to MLA.
tessellor::CitationFormat CitationSheetViewController::selectedFormat() const
{
    const int index = m_tabs ? m_tabs->currentIndex() : 0;
    return m_formats.value(std::max(index, 0), tessellor::CitationFormat::mla);
}

// Goes through the tab bar, whose change signal calls show(). A format that is not offered changes
// nothing, and neither does the one already selected, as the bar then emits no signal.
void CitationSheetViewController::selectFormat(tessellor::CitationFormat format)
{
    const qsizetype index = m_formats.indexOf(format);
    if (index >= 0)
        styleTabs()->setCurrentIndex(int(index));
}

// Empty while the selected style is still being rendered, and after its rendering failed.
std::optional<tessellor::Citation> CitationSheetViewController::shownCitation() const
{
    const auto found = m_citations.constFind(int(selectedFormat()));
    if (found == m_citations.constEnd())
        return std::nullopt;
    return *found;
}

// The page as it was rendered, without the colours that loadPage adds for the present appearance.
// Copying starts from this one, so text copied in dark mode does not carry the dark page's
// colours.
QString CitationSheetViewController::shownPage() const
{
    const auto found = m_pages.constFind(int(selectedFormat()));
    return found == m_pages.constEnd() ? QString() : (*found)->html;
}

// Takes the first paragraph whose class list holds qnt-citation, up to the nearest closing tag,
// and wraps it in a small document of its own. Returns nothing when the page has no such
// paragraph, an empty page included.
std::optional<QString> CitationSheetViewController::copiedHtml(const QString &page)
{
    static const QRegularExpression paragraph(
        QStringLiteral("<p\\b[^>]*\\bclass\\s*=\\s*\"[^\"]*\\bqnt-citation\\b[^\"]*\"[^>]*>.*?</p>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto match = paragraph.match(page);
    if (!match.hasMatch())
        return std::nullopt;
    // A hanging indent, as reference lists set them.
    QString cited = match.captured(0);
    // The opening tag is replaced whole, so its class and other attributes are dropped; the style
    // is written inline since no style sheet goes along. The margin moves all lines in by 36
    // pixels and the negative indent takes the first one back: it starts at 0, the following ones
    // at 36.
    cited.replace(QRegularExpression(QStringLiteral("^<p\\b[^>]*>")),
                  QStringLiteral("<p style=\"margin-left: 36px; text-indent: -36px;\">"));
    return QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"></head><body>\n") + cited
        + QStringLiteral("\n</body></html>");
}

// Takes one of three ways: a citation already made is loaded at once, a failure already known is
// reported again, and otherwise a rendering starts. The rendering stores one of the first two
// outcomes before it calls back here, so the second call ends in one of them and does not render
// again.
void CitationSheetViewController::show(tessellor::CitationFormat format)
{
    view();
    // Stays off until a citation is at hand, so a failed or waiting style offers nothing to copy.
    m_copy->setEnabled(false);
    // The page in the view is no longer the one asked for: its measures count no more.
    ++m_generation;
    if (const auto found = m_citations.constFind(int(format)); found != m_citations.constEnd()) {
        loadPage();
        m_status->clear();
        m_copy->setEnabled(true);
        PM_LOG(QStringLiteral("citation shown: %1: %2").arg(tessellor::BookCitation::name(format), found->text));
        logPlaces();
        emit citationShown(format);
        return;
    }
    // Failures are kept for the life of the sheet: coming back to the tab repeats the message
    // without another attempt.
    if (const auto failed = m_failures.constFind(int(format)); failed != m_failures.constEnd()) {
        m_status->setText(*failed);
        return;
    }
    m_status->setText(tr("Preparing the citation…"));
    QPointer<CitationSheetViewController> self(this);
    // The coroutine takes its inputs as parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures would live in the lambda object, which is gone after this
    // statement although the coroutine is still waiting.
    [](QPointer<CitationSheetViewController> self, tessellor::CitationSource source,
       tessellor::CitationFormat format) -> QCoro::Task<> {
        std::optional<tessellor::Citation> citation;
        std::optional<tessellor::Citation> description;
        QString failure;
        try {
            // Both calls are made before the first wait, so the description is asked for without
            // waiting for the citation to be done.
            auto rendering = tessellor::BookCitation::render(source, format);
            auto describing =
                tessellor::BookCitation::renderDescription(CitationViewModel2::fieldDescriptions(format), format);
            citation = co_await std::move(rendering);
            description = co_await std::move(describing);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        // The sheet may have been closed during the waits; from here on members are reached only
        // through the checked pointer.
        if (!self)
            co_return;
        // Both parts are needed. If the second wait throws, the citation is already set but the
        // description is not, and the style counts as failed.
        if (citation && description) {
            self->m_citations.insert(int(format), *citation);
            self->m_pages.insert(int(format), std::make_shared<CitationViewModel2>(*citation, *description));
        } else {
            PM_LOG(QStringLiteral("citation in %1 failed: %2").arg(tessellor::BookCitation::name(format), failure));
            self->m_failures.insert(int(format), tr("The citation could not be made."));
        }
        // A result for a tab the person has left is only stored; it appears at once when that tab
        // is chosen again.
        if (self->selectedFormat() == format)
            self->show(format);
    }(self, m_source, format);
}

// Runs from show() and also when the appearance changes, where it recolours the stored page
// without a new rendering. With no page for the selected style it leaves the view as it is.
void CitationSheetViewController::loadPage()
{
    const QString page = shownPage();
    if (page.isEmpty() || !m_view)
        return;
    // Measurements of the previous load become void. Coming from show() the number rises twice,
    // say from 4 to 6, which is fine because it is only compared for equality.
    ++m_generation;
    // Remembered because another tab may be selected by the time the height arrives; the log and
    // the signal must name the style that was loaded.
    m_loadedFormat = selectedFormat();
    m_displayed = CitationViewModel2::displayedPage(page, AppearanceService::instance().isDark(),
                                                    hexString(PaletteColors::linkText()));
    m_view->page()->setBackgroundColor(QColor(AppearanceService::instance().isDark() ? "#222222" : "#F6F6F6"));
    m_view->setHtml(m_displayed);
}

// The script's answer comes later, in the callback. The first valid height is also what makes the
// hidden view appear.
void CitationSheetViewController::measure(int generation)
{
    if (!m_view)
        return;
    QPointer<CitationSheetViewController> self(this);
    const tessellor::CitationFormat format = m_loadedFormat;
    m_view->page()->runJavaScript(QString::fromLatin1(measureScript), QWebEngineScript::ApplicationWorld,
                                  [self, generation, format](const QVariant &result) {
        // If the appearance changed while the script ran, the number held here may be 6 and the
        // current one 7, and the result is dropped.
        bool ok = false;
        const double height = result.toDouble(&ok);
        // A page given since, or no number, changes nothing.
        if (!self || !self->m_view || generation != self->m_generation || !ok || height <= 0)
            return;
        // Set before fitWindow(), which reads the sheet's size hint and must find the new height
        // in it.
        self->m_view->setFixedHeight(int(std::ceil(height)));
        self->m_view->show();
        self->fitWindow();
        PM_LOG(QStringLiteral("citation page shown: %1 %2")
                   .arg(tessellor::BookCitation::name(format), QString::number(int(std::ceil(height)))));
        self->logPlaces();
        emit self->pageShown(format, int(std::ceil(height)));
    });
}

void CitationSheetViewController::fitWindow()
{
    // A sheet's window is given its size once, as it opens: a page taller
    // than the one it was sized for makes it grow, so that the page and the
    // buttons below it are whole. It never shrinks under its buttons.
    QWidget *root = view();
    QWidget *window = root->window();
    // Nothing to fit when the view stands in a window of its own or in one that is not a sheet.
    if (window == root || !WindowSheets::sheetParent(window))
        return;
    // Takes the larger value in each direction. A window of 500 by 300 with a hint of 520 by 420
    // becomes 520 by 420 and moves 10 to the left; with a hint of 480 by 420 it becomes 500 by 420
    // and stays. The top edge keeps its place, so the added height goes downwards.
    const QSize wanted = window->size().expandedTo(root->sizeHint());
    if (wanted == window->size())
        return;
    // Still centred over its window.
    const int wider = wanted.width() - window->width();
    window->setFixedSize(wanted);
    if (wider > 0)
        window->move(window->x() - wider / 2, window->y());
}

// Catches the web engine's own widget as it is added to the view, since the view's focus policy
// does not extend to its children. Children that are not widgets are passed over, and the event
// goes on to the base class in any case.
bool CitationSheetViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->setFocusPolicy(Qt::NoFocus);
    }
    return ViewController::eventFilter(watched, event);
}

void CitationSheetViewController::logPlaces()
{
    // Where the tabs and the buttons are on the screen, once laid out.
    QPointer<CitationSheetViewController> self(this);
    // A zero timer runs after the present call has returned to the event loop, when the new sizes
    // have had a chance to be applied.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_tabs || !self->m_tabs->isVisible())
            return;
        // The rectangle is in the widget's own coordinates, so a single tab can be placed as well
        // as a whole button; the log gives x, y, width and height on the screen.
        const auto place = [](const QString &name, const QWidget *widget, const QRect &rect) {
            const QRect shown(widget->mapToGlobal(rect.topLeft()), rect.size());
            PM_LOG(QStringLiteral("citation sheet: %1 at %2 %3 %4 %5")
                       .arg(name, QString::number(shown.x()), QString::number(shown.y()), QString::number(shown.width()),
                            QString::number(shown.height())));
        };
        for (int i = 0; i < self->m_tabs->count(); ++i)
            place(self->m_tabs->tabText(i), self->m_tabs, self->m_tabs->tabRect(i));
        if (self->m_view && self->m_view->isVisible())
            place(QStringLiteral("page"), self->m_view, self->m_view->rect());
        place(self->m_copy->text(), self->m_copy, self->m_copy->rect());
        place(self->m_close->text(), self->m_close, self->m_close->rect());
    });
}

// Needs both the citation and its marked paragraph; without either the clipboard keeps what it had
// and no notification is shown.
void CitationSheetViewController::copyCitation()
{
    const auto citation = shownCitation();
    const auto html = copiedHtml(shownPage());
    if (!citation || !html)
        return;
    auto *data = new QMimeData;
    data->setHtml(*html);
    // Derived from the same HTML, so both forms hold the same words; line breaks and runs of
    // spaces become single spaces.
    data->setText(QTextDocumentFragment::fromHtml(*html).toPlainText().simplified());
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(data);
    PM_LOG(QStringLiteral("citation copied: %1").arg(tessellor::BookCitation::name(citation->format)));
    Notifications::showNotification(MyNotificationCategories::bookTextMsg, tr("Copy Citation"),
                                    tr("Copied citation \u201c%1\u201d to clipboard").arg(citation->text),
                                    notificationBook);
    emit citationCopied(citation->text);
}

void showCitationSheet(QWidget *parentWindow, tessellor::CitationSource source, bool withABNT,
                       std::shared_ptr<NotificationBook> book)
{
    // The order here is the order of the tabs, and the first is the one shown on opening. With
    // ABNT last, as in MLA, APA, ABNT, the result is ABNT, MLA, APA.
    QList<tessellor::CitationFormat> formats = tessellor::BookCitation::formats(withABNT);
    // ABNT, where the brand offers it, is the first tab.
    if (formats.removeOne(tessellor::CitationFormat::abnt))
        formats.prepend(tessellor::CitationFormat::abnt);
    auto *sheet = new CitationSheetViewController(std::move(source), formats);
    sheet->notificationBook = std::move(book);
    sheet->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
    QPointer<CitationSheetViewController> guard(sheet);
    // The window is looked up only if the view was made; calling view() otherwise would build the
    // sheet just to close it.
    QObject::connect(sheet, &CitationSheetViewController::closeRequested, sheet, [guard] {
        if (guard && guard->isViewLoaded())
            WindowSheets::endSheet(guard->view()->window(), 0);
    });
    SheetTitlebarViewController::showWithoutTitlebar(parentWindow, sheet, tr("Citation"),
                                                     QStringLiteral("citation sheet"));
}

} // namespace pagemoor
