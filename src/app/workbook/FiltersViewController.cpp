#include "app/workbook/FiltersViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include "tessellor/annotations/QNHighlighter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace pagemoor {

namespace {

QIcon notesIcon(bool selected)
{
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteBrighterText"));
    if (selected) {
        p.setPen(QPen(ink, 1));
        p.drawEllipse(QRectF(1, 1, 32, 32));
    }
    p.setPen(QPen(ink, 1));
    p.setBrush(PaletteColors::assetColor(QStringLiteral("PaletteDeleteBackground")));
    p.drawEllipse(QRectF(4, 4, 26, 26));
    // A speech bubble.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 11, 14, 10), 2, 2);
    p.drawLine(QPointF(13, 21), QPointF(12, 25));
    return QIcon(pixmap);
}

} // namespace

QIcon highlighterSwatch(const tessellor::QNHighlighter &highlighter, bool selected)
{
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor rim = colorFromHex(highlighter.getDarkHexColor());
    if (selected) {
        p.setPen(QPen(rim, 1));
        p.drawEllipse(QRectF(1, 1, 34, 34));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(QRectF(3, 3, 30, 30));
    p.setBrush(colorFromHex(highlighter.getHexColor()));
    p.drawEllipse(QRectF(4, 4, 28, 28));
    return QIcon(pixmap);
}

FiltersViewController::FiltersViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FiltersViewController"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(6);
    m_label = new QLabel(tr("Filter by highlighter"), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMinimumWidth(60);
    layout->addWidget(m_label, 1);
    for (int i = 0; i < maxSwatches; ++i) {
        auto *button = new QToolButton(this);
        button->setIconSize(QSize(30, 30));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->hide();
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (i < m_highlighters.size())
                selectHighlighter(m_highlighters[i]);
        });
        m_buttons.append(button);
        layout->addWidget(button);
    }
    m_overflowButton = new QToolButton(this);
    m_overflowButton->setText(QStringLiteral("…"));
    m_overflowButton->setToolTip(tr("Show more highlighters"));
    m_overflowButton->setAccessibleName(tr("Show more highlighters"));
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->hide();
    connect(m_overflowButton, &QToolButton::clicked, this, &FiltersViewController::showOverflowHighlighters);
    layout->addWidget(m_overflowButton);
    m_notesButton = new QToolButton(this);
    m_notesButton->setIconSize(QSize(30, 30));
    m_notesButton->setAutoRaise(true);
    m_notesButton->setIcon(notesIcon(false));
    m_notesButton->setToolTip(tr("Show only highlights with notes"));
    m_notesButton->setAccessibleName(tr("Show only highlights with notes"));
    connect(m_notesButton, &QToolButton::clicked, this, &FiltersViewController::toggleNotesFilter);
    layout->addWidget(m_notesButton);
    m_clearButton = new QPushButton(tr("Clear"), this);
    m_clearButton->setFlat(true);
    m_clearButton->setToolTip(tr("Clear all filters"));
    m_clearButton->setAccessibleName(tr("Clear all filters"));
    m_clearButton->hide();
    connect(m_clearButton, &QPushButton::clicked, this, &FiltersViewController::clearFilters);
    layout->addWidget(m_clearButton);
}

FiltersViewController::~FiltersViewController() = default;

void FiltersViewController::bind(HighlighterListViewModel *highlighters, base::Publisher<QSet<QString>> usedGUIDs)
{
    m_subscriptions.clear();
    QPointer<FiltersViewController> self(this);
    if (highlighters) {
        highlighters->allHighlighters.publisher()
            .sink([self](const QList<std::shared_ptr<tessellor::QNHighlighter>> &all) {
                if (!self)
                    return;
                self->m_all = all;
                self->setHighlighters({});
            })
            .store(m_subscriptions);
    }
    usedGUIDs
        .sink([self](const QSet<QString> &used) {
            if (!self)
                return;
            self->m_used = used;
            self->setHighlighters({});
        })
        .store(m_subscriptions);
}

void FiltersViewController::setHighlighters(QList<std::shared_ptr<tessellor::QNHighlighter>>)
{
    QList<std::shared_ptr<tessellor::QNHighlighter>> offered;
    for (const auto &h : std::as_const(m_all)) {
        if (h && (m_used.isEmpty() || m_used.contains(h->getGUID())))
            offered.append(h);
    }
    m_highlighters = offered;
    // A filter by a highlighter that is no longer offered is dropped.
    if (m_filteredByHighlighter) {
        const QString guid = m_filteredByHighlighter->getGUID();
        if (std::none_of(m_highlighters.cbegin(), m_highlighters.cend(),
                         [&](const auto &h) { return h->getGUID() == guid; })) {
            clearFilters();
            return;
        }
    }
    updateLabel();
    layoutColorButtons();
}

void FiltersViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColorButtons();
}

void FiltersViewController::layoutColorButtons()
{
    // The label and the other controls keep their room; the swatches take
    // what is left, the rest go to the overflow button.
    const int available = width() - 207;
    int used = 0;
    int shown = 0;
    for (int i = 0; i < m_highlighters.size() && i < m_buttons.size(); ++i) {
        used += 36 + 12;
        if (used > available)
            break;
        const auto &h = m_highlighters[i];
        QToolButton *button = m_buttons[i];
        const bool selected = m_filteredByHighlighter && m_filteredByHighlighter->getGUID() == h->getGUID();
        button->setIcon(highlighterSwatch(*h, selected));
        const QString name = tr("Filter by: %1").arg(h->getLabel());
        button->setToolTip(name);
        button->setAccessibleName(name);
        button->show();
        shown = i + 1;
    }
    m_shownCount = shown;
    for (int i = shown; i < m_buttons.size(); ++i)
        m_buttons[i]->hide();
    m_overflowButton->setVisible(m_shownCount < m_highlighters.size());
    // Shown during a resize, the swatches get their places on the next pass.
    if (QLayout *bar = layout())
        QMetaObject::invokeMethod(bar, [bar] { bar->activate(); }, Qt::QueuedConnection);
}

void FiltersViewController::updateLabel()
{
    if (m_filteredByHighlighter)
        m_label->setText(tr("Filter by: %1").arg(m_filteredByHighlighter->getLabel()));
    else if (m_isFilteredByNotes)
        m_label->setText(tr("Filter by: Highlights with notes"));
    else
        m_label->setText(tr("Filter by highlighter"));
    m_clearButton->setVisible(m_filteredByHighlighter || m_isFilteredByNotes);
    m_notesButton->setIcon(notesIcon(m_isFilteredByNotes));
    const QString notesText = m_isFilteredByNotes ? tr("Show highlights with and without notes")
                                                  : tr("Show only highlights with notes");
    m_notesButton->setToolTip(notesText);
    m_notesButton->setAccessibleName(notesText);
}

bool FiltersViewController::eventFilter(QObject *watched, QEvent *event)
{
    const int index = m_buttons.indexOf(qobject_cast<QToolButton *>(watched));
    if (index >= 0 && index < m_highlighters.size()) {
        if (event->type() == QEvent::Enter && window()->isActiveWindow())
            m_label->setText(m_highlighters[index]->getLabel());
        else if (event->type() == QEvent::Leave)
            updateLabel();
    }
    return QWidget::eventFilter(watched, event);
}

void FiltersViewController::selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    if (!highlighter)
        return;
    if (m_filteredByHighlighter && m_filteredByHighlighter->getGUID() == highlighter->getGUID()) {
        clearFilters();
        return;
    }
    m_isFilteredByNotes = false;
    m_filteredByHighlighter = highlighter;
    layoutColorButtons();
    PM_LOG(QStringLiteral("workbook filter: a highlighter"));
    if (showHighlights)
        showHighlights(highlighter);
    updateLabel();
    AccessibilityAnnouncer::announce(tr("Showing only the “%1” highlights").arg(highlighter->getLabel()));
}

void FiltersViewController::toggleNotesFilter()
{
    if (m_isFilteredByNotes) {
        clearFilters();
        return;
    }
    m_isFilteredByNotes = true;
    if (m_filteredByHighlighter) {
        m_filteredByHighlighter = nullptr;
        layoutColorButtons();
    }
    PM_LOG(QStringLiteral("workbook filter: notes"));
    if (showHighlightsWithNotes)
        showHighlightsWithNotes();
    updateLabel();
    AccessibilityAnnouncer::announce(tr("Showing only highlights with notes"));
}

void FiltersViewController::clearFilters()
{
    m_filteredByHighlighter = nullptr;
    m_isFilteredByNotes = false;
    layoutColorButtons();
    updateLabel();
    PM_LOG(QStringLiteral("workbook filter: none"));
    if (showAllHighlights)
        showAllHighlights();
    AccessibilityAnnouncer::announce(tr("Showing all highlights"));
}

void FiltersViewController::showOverflowHighlighters()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(tr("More highlighters Menu"));
    menu->setAccessibleName(tr("More highlighters Menu"));
    for (int i = m_shownCount; i < m_highlighters.size(); ++i) {
        const auto h = m_highlighters[i];
        const bool selected = m_filteredByHighlighter && m_filteredByHighlighter->getGUID() == h->getGUID();
        QAction *action = menu->addAction(highlighterSwatch(*h, selected), h->getLabel());
        action->setCheckable(true);
        action->setChecked(selected);
        QPointer<FiltersViewController> self(this);
        connect(action, &QAction::triggered, this, [self, h] {
            if (self)
                self->selectHighlighter(h);
        });
    }
    menu->popup(m_overflowButton->mapToGlobal(QPoint(0, m_overflowButton->height())));
}

} // namespace pagemoor
