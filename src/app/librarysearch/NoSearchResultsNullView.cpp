/*
 * Builds the view for a search without any match as one centred block in an outer layout, and
 * tells its owner how high that block wants to be. The constructor fills the block once, with or
 * without the store prompt and button. From then on an event filter on the block watches its
 * resizes and layout requests and leads to the height callback. The owner may resize the view in
 * answer, so a height that has not really changed is not reported again.
 */
#include "app/librarysearch/NoSearchResultsNullView.h"

#include "app/library/views/LibraryColors.h"
#include "app/searchbox/TypeAheadResults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

namespace {

// Takes HTML, not plain text: callers escape the query and the translations before they pass them
// in, or a typed angle bracket would be read as markup.
QLabel *textLabel(const QString &html, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 0, 24, 0);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, librarycolors::named("PaletteBrightText", "#1C1C1C"));
    label->setPalette(palette);
    return label;
}

// Painted at 240 by 192 pixels with a ratio of 2, so the coordinates below are in a 120 by 96
// space and the lines stay sharp on dense screens.
QPixmap noResultsImage()
{
    QPixmap pixmap(QSize(120, 96) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(librarycolors::named("ThemeColor9C", "#24386E"), 5));
    painter.drawEllipse(QPointF(52, 42), 28, 28);
    // Starts about 28 from the centre (20 across, 20 down), so the line meets the circle's edge.
    painter.drawLine(QPointF(72, 62), QPointF(98, 88));
    painter.drawLine(QPointF(42, 32), QPointF(62, 52));
    painter.drawLine(QPointF(62, 32), QPointF(42, 52));
    return pixmap;
}

} // namespace

NoSearchResultsNullView::NoSearchResultsNullView(const QString &query, bool shopNowEnabled, bool quenlowStore,
                                                 std::function<void()> action,
                                                 std::function<void(qreal)> onHeightChange, QWidget *parent)
    : QWidget(parent)
    , m_onHeightChange(std::move(onHeightChange))
{
    setObjectName(QStringLiteral("noSearchResultsNullView"));
    setAutoFillBackground(true);
    librarycolors::setColors(this, librarycolors::named("PaletteTOCBackground", "#f6f8fc"),
                             librarycolors::named("PaletteBrightText", "#1C1C1C"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch();
    m_content = new QWidget(this);
    auto *stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 40, 0, 0);
    stack->setSpacing(0);
    auto *image = new QLabel(m_content);
    image->setPixmap(noResultsImage());
    image->setAlignment(Qt::AlignCenter);
    stack->addWidget(image);
    stack->addSpacing(74);
    // Filled first and escaped as a whole; the prompt below is escaped piece by piece, because its
    // bold tags must survive.
    m_header = textLabel(fillFormat(tr("We couldn\u2019t find a match for \u201c%1\u201d"), query).toHtmlEscaped(), 20,
                         m_content);
    m_header->setObjectName(QStringLiteral("noResultsHeader"));
    stack->addWidget(m_header);
    stack->addSpacing(14);
    stack->addWidget(
        textLabel(tr("Double-check your spelling, or try using a different search term").toHtmlEscaped(), 16, m_content));
    // Without the store, the prompt and button pointers stay null, and their accessors return
    // null.
    if (shopNowEnabled) {
        stack->addSpacing(14);
        m_prompt = textLabel(
            tr("Still not finding what you\u2019re looking for? Find hundreds of titles related to ").toHtmlEscaped()
                + QStringLiteral("<b>") + query.toHtmlEscaped() + QStringLiteral("</b>")
                + tr(" on our Store!").toHtmlEscaped(),
            16, m_content);
        m_prompt->setObjectName(QStringLiteral("noResultsStorePrompt"));
        stack->addWidget(m_prompt);
        stack->addSpacing(24);
        m_button = new QPushButton(quenlowStore ? tr("Explore the Quenlow Store") : tr("Visit our online store"),
                                   m_content);
        m_button->setObjectName(QStringLiteral("noResultsStoreButton"));
        m_button->setFixedSize(284, 44);
        const QColor brand = librarycolors::named("PaletteBrandPrimary", "#006C94");
        m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 20px; }"
                                               "QPushButton:focus { border: 2px solid #75CFEC; }")
                                    .arg(brand.name()));
        connect(m_button, &QPushButton::clicked, this, [action] {
            // Calling an empty std::function throws.
            if (action)
                action();
        });
        stack->addWidget(m_button, 0, Qt::AlignHCenter);
        stack->addSpacing(24);
    } else {
        stack->addSpacing(82);
    }
    outer->addWidget(m_content);
    outer->addStretch();
    m_content->installEventFilter(this);
}

bool NoSearchResultsNullView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        reportHeightIfChanged();
    return QWidget::eventFilter(watched, event);
}

void NoSearchResultsNullView::reportHeightIfChanged()
{
    // The larger of the two, so a block squeezed below its size hint still asks for the room it
    // needs.
    const qreal height = qMax<qreal>(m_content->height(), m_content->sizeHint().height());
    if (height <= 0 || std::abs(height - m_lastReportedHeight) <= 0.5)
        return;
    // Stored before the call: if the owner resizes the view inside it, the same height coming back
    // is within half a point and ends there. The start value of -1 lets any positive height
    // through the first time.
    m_lastReportedHeight = height;
    if (m_onHeightChange)
        m_onHeightChange(height);
}

} // namespace pagemoor
