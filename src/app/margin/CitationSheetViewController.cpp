#include "app/margin/CitationSheetViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CitationSheetViewController", text);
}

// A text browser that fetches nothing: no pictures, no style sheets, no pages.
class CitationBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl &name) override
    {
        Q_UNUSED(type);
        Q_UNUSED(name);
        return {};
    }
};

} // namespace

CitationSheetViewController::CitationSheetViewController(tessellor::CitationSource source,
                                                         QList<tessellor::CitationFormat> formats, QObject *parent)
    : ViewController(parent)
    , m_source(std::move(source))
    , m_formats(std::move(formats))
{
}

QTabBar *CitationSheetViewController::styleTabs() { view(); return m_tabs; }
QTextBrowser *CitationSheetViewController::citationView() { view(); return m_view; }
QPushButton *CitationSheetViewController::copyButton() { view(); return m_copy; }
QPushButton *CitationSheetViewController::closeButton() { view(); return m_close; }
QLabel *CitationSheetViewController::statusLabel() { view(); return m_status; }

QWidget *CitationSheetViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("citationSheet"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(tr("Cite This Book"), root);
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
    m_view = new CitationBrowser(root);
    m_view->setObjectName(QStringLiteral("citationText"));
    m_view->setAccessibleName(tr("Citation"));
    m_view->setMinimumSize(460, 140);
    layout->addWidget(m_view, 1);
    m_status = new QLabel(root);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(tr("Close"), root);
    m_copy = new QPushButton(tr("Copy"), root);
    m_copy->setDefault(true);
    buttons->addWidget(m_close);
    buttons->addWidget(m_copy);
    layout->addLayout(buttons);
    return root;
}

void CitationSheetViewController::viewDidLoad()
{
    for (const tessellor::CitationFormat format : std::as_const(m_formats))
        m_tabs->addTab(tessellor::BookCitation::name(format));
    m_view->setOpenLinks(false);
    m_view->setOpenExternalLinks(false);
    // Only a click on an http or https link leaves the sheet, to the browser.
    QObject::connect(m_view, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http"))
            QDesktopServices::openUrl(url);
    });
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_formats.size())
            show(m_formats[index]);
    });
    QObject::connect(m_copy, &QPushButton::clicked, this, &CitationSheetViewController::copyCitation);
    QObject::connect(m_close, &QPushButton::clicked, this, &CitationSheetViewController::closeRequested);
    if (!m_formats.isEmpty())
        show(m_formats.first());
}

tessellor::CitationFormat CitationSheetViewController::selectedFormat() const
{
    const int index = m_tabs ? m_tabs->currentIndex() : 0;
    return m_formats.value(std::max(index, 0), tessellor::CitationFormat::mla);
}

void CitationSheetViewController::selectFormat(tessellor::CitationFormat format)
{
    const qsizetype index = m_formats.indexOf(format);
    if (index >= 0)
        styleTabs()->setCurrentIndex(int(index));
}

std::optional<tessellor::Citation> CitationSheetViewController::shownCitation() const
{
    const auto found = m_citations.constFind(int(selectedFormat()));
    if (found == m_citations.constEnd())
        return std::nullopt;
    return *found;
}

QString CitationSheetViewController::pageHtml(const QString &citationHtml)
{
    // A hanging indent, as reference lists set them.
    return QStringLiteral("<p style=\"margin-left: 36px; text-indent: -36px; line-height: 150%;\">%1</p>")
        .arg(citationHtml);
}

void CitationSheetViewController::show(tessellor::CitationFormat format)
{
    view();
    m_copy->setEnabled(false);
    if (const auto found = m_citations.constFind(int(format)); found != m_citations.constEnd()) {
        m_view->setHtml(pageHtml(found->html));
        m_status->clear();
        m_copy->setEnabled(true);
        PM_LOG(QStringLiteral("citation shown: %1: %2").arg(tessellor::BookCitation::name(format), found->text));
        logPlaces();
        emit citationShown(format);
        return;
    }
    m_view->clear();
    if (const auto failed = m_failures.constFind(int(format)); failed != m_failures.constEnd()) {
        m_status->setText(*failed);
        return;
    }
    m_status->setText(tr("Preparing the citation…"));
    QPointer<CitationSheetViewController> self(this);
    [](QPointer<CitationSheetViewController> self, tessellor::CitationSource source,
       tessellor::CitationFormat format) -> QCoro::Task<> {
        std::optional<tessellor::Citation> citation;
        QString failure;
        try {
            auto rendering = tessellor::BookCitation::render(source, format);
            citation = co_await std::move(rendering);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (citation) {
            self->m_citations.insert(int(format), *citation);
        } else {
            PM_LOG(QStringLiteral("citation in %1 failed: %2").arg(tessellor::BookCitation::name(format), failure));
            self->m_failures.insert(int(format), tr("The citation could not be made."));
        }
        if (self->selectedFormat() == format)
            self->show(format);
    }(self, m_source, format);
}

void CitationSheetViewController::logPlaces()
{
    // Where the tabs and the buttons are on the screen, once laid out.
    QPointer<CitationSheetViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_tabs || !self->m_tabs->isVisible())
            return;
        const auto place = [](const QString &name, const QWidget *widget, const QRect &rect) {
            const QRect shown(widget->mapToGlobal(rect.topLeft()), rect.size());
            PM_LOG(QStringLiteral("citation sheet: %1 at %2 %3 %4 %5")
                       .arg(name, QString::number(shown.x()), QString::number(shown.y()), QString::number(shown.width()),
                            QString::number(shown.height())));
        };
        for (int i = 0; i < self->m_tabs->count(); ++i)
            place(self->m_tabs->tabText(i), self->m_tabs, self->m_tabs->tabRect(i));
        place(self->m_copy->text(), self->m_copy, self->m_copy->rect());
    });
}

void CitationSheetViewController::copyCitation()
{
    const auto citation = shownCitation();
    if (!citation)
        return;
    auto *data = new QMimeData;
    data->setHtml(pageHtml(citation->html));
    data->setText(citation->text);
    QApplication::clipboard()->setMimeData(data);
    PM_LOG(QStringLiteral("citation copied: %1").arg(tessellor::BookCitation::name(citation->format)));
    AccessibilityAnnouncer::announce(tr("Citation copied"));
    emit citationCopied(citation->text);
}

void showCitationSheet(QWidget *parentWindow, tessellor::CitationSource source, bool withABNT)
{
    QList<tessellor::CitationFormat> formats = tessellor::BookCitation::formats(withABNT);
    // ABNT, where the brand offers it, is the first tab.
    if (formats.removeOne(tessellor::CitationFormat::abnt))
        formats.prepend(tessellor::CitationFormat::abnt);
    auto *sheet = new CitationSheetViewController(std::move(source), formats);
    sheet->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
    QPointer<CitationSheetViewController> guard(sheet);
    QObject::connect(sheet, &CitationSheetViewController::closeRequested, sheet, [guard] {
        if (guard && guard->isViewLoaded())
            WindowSheets::endSheet(guard->view()->window(), 0);
    });
    SheetTitlebarViewController::showWithoutTitlebar(parentWindow, sheet, tr("Cite This Book"),
                                                     QStringLiteral("citation sheet"));
}

} // namespace pagemoor
