/*
 * Shows a link to the reader's place in a sheet and copies it on request. configure() has to run
 * before the sheet is shown: it loads the view, works out the text, first with address() and then
 * with bookLink(), and hides Copy when neither gives one. Pressing Copy closes the sheet, puts the
 * shown text on the clipboard and posts a notification built by confirmation(). The book is locked
 * anew in each method that needs it, so it may disappear while the sheet is open.
 */
#include "app/contents/CopyURLViewController.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/AppConfigKey.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/notifications/Notifications.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/SheetLooks.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace pagemoor {

CopyURLViewController::CopyURLViewController(QObject *parent)
    : ViewController(parent)
{
}

CopyURLViewController::~CopyURLViewController() = default;

// Made on first use and kept, so viewDidLoad and whoever shows the sheet work with the same title
// bar. The controller keeps ownership; callers get a borrowed pointer.
SheetTitlebarViewController *CopyURLViewController::sheetTitlebarViewController()
{
    if (!m_sheetTitlebarViewController) {
        m_sheetTitlebarViewController = std::make_unique<SheetTitlebarViewController>();
        // Asks for the view at once, so that the title bar's widgets exist before anyone embeds or
        // shows it.
        m_sheetTitlebarViewController->view();
    }
    return m_sheetTitlebarViewController.get();
}

// Builds the widgets and their layout only; texts, colours and handlers follow in viewDidLoad,
// which relies on the members set here.
QWidget *CopyURLViewController::loadView()
{
    auto *view = new BasicView();
    view->setObjectName(QStringLiteral("copyURLSheet"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 16);
    // An empty holder that viewDidLoad fills with the title bar.
    m_titlebarView = new BasicView(view);
    layout->addWidget(m_titlebarView);
    m_urlTextArea = new QPlainTextEdit(view);
    m_urlTextArea->setObjectName(QStringLiteral("pageURL"));
    m_urlTextArea->setReadOnly(true);
    // Comes after setReadOnly, which picks interaction flags of its own; in the other order
    // selecting by keyboard would be lost.
    m_urlTextArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_urlTextArea->setFixedHeight(72);
    auto *text = new QHBoxLayout();
    text->setContentsMargins(20, 12, 20, 0);
    text->addWidget(m_urlTextArea);
    layout->addLayout(text);
    // Plain pointers for addButtonRow to fill in: the QPointer members cannot be passed as
    // references to raw pointers, so they are assigned afterwards.
    BasicButton *cancel = nullptr;
    BasicButton *copy = nullptr;
    SheetLooks::addButtonRow(layout, cancel, copy, QStringLiteral("copyButton"), QMargins(20, 12, 20, 0));
    m_cancelButton = cancel;
    m_copyButton = copy;
    view->setMinimumWidth(460);
    return view;
}

void CopyURLViewController::viewDidLoad()
{
    // The sheet's window is see-through: the sheet paints its own ground.
    auto *sheet = static_cast<BasicView *>(view());
    // Reads the palette on each call instead of keeping a colour, so running it again after a
    // change of appearance picks up the new ground.
    const auto paintGround = [sheet] {
        sheet->setWantsLayer(true);
        sheet->setBackgroundColor(PaletteColors::defaultBackground());
    };
    paintGround();
    connect(sheet, &BasicView::didChangeEffectiveAppearance, this, paintGround);
    sheetTitlebarViewController()->embed(tr("Copy Link"), m_titlebarView);
    m_cancelButton->setText(tr("Cancel"));
    m_copyButton->setText(tr("Copy"));
    // Runs after the texts are set, because the accessible name is taken from the button's text.
    for (BasicButton *button : { m_cancelButton.data(), m_copyButton.data() }) {
        button->setMinimumSize(80, 28);
        button->setAccessibleName(button->text());
    }
    m_urlTextArea->setAccessibleName(tr("Page URL"));
    m_copyButton->installEventFilter(this);
    setupSubscriptions();
}

// Only observes: every event, the Show of Copy included, goes on to the base class and keeps its
// normal effect.
bool CopyURLViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Where Copy is on the screen, once the sheet shows it.
    if (watched == m_copyButton && event->type() == QEvent::Show) {
        QPointer<BasicButton> copy = m_copyButton;
        // Show is delivered before the window has settled, so the position is read on the next
        // turn of the event loop. By then the button may be hidden or deleted, hence the guarded
        // pointer and the second visibility check.
        QTimer::singleShot(0, this, [copy] {
            if (!copy || !copy->isVisible())
                return;
            const QRect shown(copy->mapToGlobal(QPoint(0, 0)), copy->size());
            PM_LOG(QStringLiteral("page URL sheet: Copy at %1 %2 %3 %4")
                       .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()));
        });
    }
    return ViewController::eventFilter(watched, event);
}

void CopyURLViewController::setupSubscriptions()
{
    // Dropping the earlier handlers first keeps one press from running a handler twice if this is
    // called again.
    m_subscriptions.clear();
    QPointer<CopyURLViewController> self(this);
    m_cancelButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->closeSheet();
    }).store(m_subscriptions);
    // The text is taken from the area itself. Copy is visible only when configure found a link, so
    // a person cannot copy the failure message with it.
    m_copyButton->pressed.publisher().sink([self](const base::Unit &) {
        if (!self)
            return;
        self->closeSheet();
        self->copyURL(self->m_urlTextArea->toPlainText());
    }).store(m_subscriptions);
}

// Appends the place to the online address. For an EPUB, "epubcfi(/6/4[c1]!/2)" adds
// "/epubcfi/6/4%5Bc1%5D!/2"; for a PDF, page index 12 adds "/page/12". The index is used as it is,
// with nothing added.
std::optional<QString> CopyURLViewController::address(const QString &onlineURL,
                                                      const tessellor::BookViewLocation &location, bool epub)
{
    if (onlineURL.isEmpty())
        return std::nullopt;
    // The characters a URL query keeps as they are; everything else is
    // percent-encoded (a CFI's brackets become %5B and %5D).
    static const QByteArray kept = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");
    QString identifier;
    if (epub) {
        // The prefix has 8 characters and the closing bracket 1, so 9 are cut: "epubcfi(/6/4)" has
        // 13 and leaves the 4 of "/6/4". A text without this wrapping is used whole.
        identifier = location.getCFI();
        // The identifier inside "epubcfi(…)".
        if (identifier.startsWith(QStringLiteral("epubcfi(")) && identifier.endsWith(QLatin1Char(')')))
            identifier = identifier.mid(8, identifier.size() - 9);
    } else if (location.isPdfPage()) {
        // The slash belongs to the identifier because "/page" is added without one; it survives
        // the encoding as one of the kept characters.
        identifier = QLatin1Char('/') + QString::number(location.pdfPageIndex());
    } else {
        return std::nullopt;
    }
    // "epubcfi()" ends here: with the wrapping gone nothing is left to point at.
    if (identifier.isEmpty())
        return std::nullopt;
    const QByteArray encoded = QUrl::toPercentEncoding(identifier, kept);
    return onlineURL + (epub ? QStringLiteral("/epubcfi") : QStringLiteral("/page")) + QString::fromLatin1(encoded);
}

// Keeps the whole identifier, "epubcfi(" and ")" included, where address() strips them. The place
// "epubcfi(/6/4[c1])" becomes "epubcfi(/6/4%5Bc1%5D)" after the book's id.
std::optional<QString> CopyURLViewController::bookLink(const QString &scheme, const QString &bookId,
                                                       const tessellor::BookViewLocation &location)
{
    // The id is inserted without encoding, so it is checked instead: a letter or digit first, then
    // up to 127 letters, digits, dots, underscores or hyphens. An id with a slash or a space gives
    // no link.
    static const QRegularExpression validId(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    const QString place = location.getCFI();
    if (scheme.isEmpty() || !validId.match(bookId).hasMatch() || place.isEmpty())
        return std::nullopt;
    // The place as a path: a CFI's brackets, which a path may not hold, are
    // percent-encoded; what the link's reader decodes again.
    static const QByteArray kept = QByteArrayLiteral("-._~!$&'()*+,;=:@/");
    // The kept characters lack the "?" that address() keeps: in a path it would start the query,
    // so it turns into %3F.
    return scheme + QStringLiteral("://") + bookId + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(place, kept));
}

// Adds only what is known: no title gives the bare message, even if there is a page label, and an
// empty label counts as none.
QString CopyURLViewController::confirmation(const std::optional<QString> &title, const std::optional<QString> &pageLabel)
{
    if (!title)
        return tr("URL Copied");
    // Both texts go in with one arg call, so a title that itself contains "%2" is not filled with
    // the page label.
    if (pageLabel && !pageLabel->isEmpty())
        return tr("URL Copied (for \u2018%1\u2019, page %2)").arg(*title, *pageLabel);
    return tr("URL Copied (for \u2018%1\u2019)").arg(*title);
}

// Needs book and onlineURL to be set beforehand. It reads both once, so later changes to them do
// not reach the text shown.
void CopyURLViewController::configure(const tessellor::BookViewLocation &location,
                                      const std::optional<QString> &pageLabel)
{
    // Loads the view if needed; the text area and the button are null until then.
    view();
    m_pageLabel = pageLabel;
    const auto loaded = book.lock();
    const std::optional<QString> online = onlineURL ? onlineURL() : std::nullopt;
    std::optional<QString> text;
    if (loaded && online)
        text = address(*online, location, loaded->contentKind() == tessellor::QNContentKind::epub);
    // Reached without an online address, and also when there is one but address() could not
    // express the place in it.
    if (loaded && !text) {
        // The cast gives null for a configuration of another type, and the link then uses "fqk",
        // as it does for a scheme that is blank after trimming.
        const auto config = std::dynamic_pointer_cast<AppConfiguration>(dependency<AppConfigKey>());
        const QString brandScheme = config ? config->urlScheme().trimmed().toLower() : QString();
        text = bookLink(brandScheme.isEmpty() ? QStringLiteral("fqk") : brandScheme, loaded->id(), location);
    }
    m_urlTextArea->setPlainText(text.value_or(tr("Can't get book URL!")));
    // Copy depends on the result and not on the book: a loaded book whose id or place gives no
    // link hides it too.
    m_copyButton->setVisible(text.has_value());

}

// The clipboard is set first and does not depend on the book. If the book is gone, the
// notification goes out without a title or a book.
void CopyURLViewController::copyURL(const QString &address)
{
    QGuiApplication::clipboard()->setText(address);
    const auto loaded = book.lock();
    std::optional<QString> title;
    if (loaded) {
        const auto metadata = loaded->metadata();
        title = metadata ? metadata->getTitle() : QString();
    }
    PM_LOG(QStringLiteral("page URL copied"));
    Notifications::showNotification(MyNotificationCategories::bookTextMsg, tr("Copy URL"),
                                    confirmation(title, m_pageLabel),
                                    loaded ? NotificationBook::fromBook(loaded) : nullptr);
}

// Ends the sheet only if the view sits in another widget's window and that window is attached as a
// sheet. Before the sheet is shown, only the handlers are dropped.
void CopyURLViewController::closeSheet()
{
    // Checks first that the view is loaded, so that closing a sheet that was never shown does not
    // build it.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    if (window && window != view() && WindowSheets::sheetParent(window))
        WindowSheets::endSheet(window, 0);
    // From here on Cancel and Copy do nothing. Handlers are set up only when the view loads, so
    // the controller is not ready for a second showing.
    m_subscriptions.clear();
}

} // namespace pagemoor
