/*
 * Paints one catalogue title as a fixed-size card and reports a press through onPress. The
 * constructor stores the result and derives the tooltip and the accessible texts from it.
 * smallLines and kinds turn its fields into display strings, and paintEvent lays them out at fixed
 * positions under the cover. A left click and the Enter, Return and Space keys lead to the same
 * callback, while focus changes just repaint the card.
 */
#include "app/librarysearch/ExploreCardView.h"

#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardView.h"
#include "app/library/views/LibraryColors.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace pagemoor {

namespace {

// Serves editionLine. Inside ExploreCardView's methods the name resolves to the class's own tr,
// which looks texts up under the class name instead of "LibrarySearch".
QString tr(const char *text)
{
    return QCoreApplication::translate("LibrarySearch", text);
}

// "3rd Edition" for "3"; the text itself when it is no number.
QString editionLine(const QString &edition)
{
    bool number = false;
    const int value = edition.toInt(&number);
    if (!number)
        return edition;
    // Zero and negative numbers give no edition line, as smallLines leaves out an empty string.
    if (value <= 0)
        return QString();
    // The last two digits are checked first because 11 to 13 take "th": 112 gives 12 and so
    // "112th", while 21 gives 1 and so "21st".
    const int lastTwo = value % 100;
    const int last = value % 10;
    const char *suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return tr("%1 Edition").arg(QString::number(value) + QLatin1String(suffix));
}

} // namespace

ExploreCardView::ExploreCardView(ExploreSearchResultsViewModel result, QWidget *parent)
    : QWidget(parent)
    , m_result(std::move(result))
{
    setObjectName(QStringLiteral("exploreCard"));
    setFixedSize(BookCardView::cardWidth, BookCardView::cardHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_result.title);
    setAccessibleDescription(smallLines().join(QStringLiteral(", ")));
    setToolTip(m_result.title);
}

QStringList ExploreCardView::smallLines() const
{
    QStringList lines;
    const QString edition = editionLine(m_result.edition);
    if (!edition.isEmpty())
        lines << edition;
    if (!m_result.author.isEmpty())
        lines << m_result.author;
    return lines;
}

QStringList ExploreCardView::kinds() const
{
    // The catalogue's free-text kind: an access code, a bundle of both, or a book.
    const QString kind = m_result.kind.trimmed();
    // Both names lead to the same tag, and the comparison is case-sensitive. A kind not listed
    // here, an empty one included, ends as an eBook.
    if (kind == QLatin1String("Online Resource") || kind == QLatin1String("Access Code"))
        return {tr("Access Code")};
    if (kind == QLatin1String("Online Resource Bundle"))
        return {tr("eBook"), tr("Access Code")};
    return {tr("eBook")};
}

void ExploreCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cover(4, 5, 220, 292);
    QPainterPath path;
    path.addRoundedRect(cover, 8, 8);
    painter.fillPath(path, librarycolors::named("ThemeColor9C", "#24386E"));
    painter.setPen(Qt::white);
    QFont coverFont = font();
    coverFont.setPixelSize(18);
    coverFont.setBold(true);
    painter.setFont(coverFont);
    painter.drawText(cover.adjusted(16, 24, -16, -24), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_result.title);
    if (hasFocus()) {
        // No brush is set at this point, so drawPath adds just the outline and leaves the cover
        // and its title in sight.
        painter.setPen(QPen(librarycolors::named("ThemeColor3A", "#75CFEC"), 3));
        painter.drawPath(path);
    }
    const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
    painter.setPen(text);
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    const QRectF titleRect(4, 310, 226, 66);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_result.title);
    QFont small = font();
    small.setPixelSize(13);
    painter.setFont(small);
    painter.setPen(librarycolors::named("PaletteNormalText", "#525252"));
    // Two lines take 380 to 398 and 398 to 416, which ends above the tags at 426.
    qreal y = 380;
    for (const QString &line : smallLines()) {
        painter.drawText(QRectF(4, y, 226, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(small).elidedText(line, Qt::ElideRight, 226));
        y += 18;
    }
    qreal x = 4;
    for (const QString &kind : kinds()) {
        // A text 40 wide makes a tag 56 wide, and the next tag starts at 4 + 56 + 6 = 66.
        const qreal width = QFontMetrics(small).horizontalAdvance(kind) + 16;
        const QRectF tag(x, 426, width, 22);
        painter.setPen(QPen(librarycolors::named("PaletteLinkText", "#006C94"), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tag, 11, 11);
        painter.drawText(tag, Qt::AlignCenter, kind);
        x += width + 6;
    }
}

void ExploreCardView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A release outside the card does nothing, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPress)
        onPress(m_result);
}

void ExploreCardView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onPress) {
        onPress(m_result);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExploreCardView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring is drawn from hasFocus, so the card has to repaint when that changes.
    update();
}

void ExploreCardView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace pagemoor
