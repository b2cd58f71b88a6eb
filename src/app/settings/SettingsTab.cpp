/*
 * Supplies the title, tooltip, symbol, id and hash of a settings tab, chosen by its kind. Book
 * tabs also work their title into the texts, the id and the hash, while the other kinds use fixed
 * values. Symbols are painted by code on every image() call, with nothing cached.
 */
#include "app/settings/SettingsTab.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pagemoor {

namespace {

// The context name is the key for looking up translations, so renaming it would leave these texts
// untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsTab", text);
}

constexpr int symbolSize = 40;

// The three tab symbols, drawn in black on a clear ground so that the tab
// strip can tint them: a gear, a hammer and a closed book.
QImage drawSymbol(SettingsTab::Kind kind)
{
    QImage image(symbolSize, symbolSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPointF centre(symbolSize / 2.0, symbolSize / 2.0);
    switch (kind) {
    case SettingsTab::Kind::general: {
        QPainterPath gear;
        const int teeth = 8;
        // Walks 16 sectors of 22.5 degrees, alternating tooth (radius 17) and gap (radius 13),
        // with two points in each. Sector 0 puts points at 7.2 and 15.3 degrees on radius 17,
        // sector 1 at 29.7 and 37.8 degrees on radius 13; the lines between them form the sloping
        // flanks.
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal radius = i % 2 == 0 ? 17 : 13;
            for (const qreal step : { -0.18, 0.18 }) {
                const qreal angle = (i + 0.5 + step) * M_PI / teeth;
                const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
                // An empty path would start its first line at the image's corner (0, 0), so the
                // first point has to be a move.
                if (gear.elementCount() == 0)
                    gear.moveTo(point);
                else
                    gear.lineTo(point);
            }
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(centre, 6, 6);
        painter.drawPath(gear.subtracted(hole));
        break;
    }
    case SettingsTab::Kind::developerOptions:
        // Coordinates now count from the centre. The handle starts at y -6 and the head ends at y
        // -5, so they overlap by one unit and leave no gap; the turn points the head to the upper
        // left.
        painter.translate(centre);
        painter.rotate(-45);
        painter.drawRoundedRect(QRectF(-3, -6, 6, 24), 2, 2);
        painter.drawRoundedRect(QRectF(-12, -14, 24, 9), 2, 2);
        break;
    case SettingsTab::Kind::book:
        painter.drawRoundedRect(QRectF(8, 5, 24, 30), 3, 3);
        painter.setBrush(Qt::transparent);
        // In this mode shapes erase what they cover, so the spine line and the title bar become
        // clear slits that stay untinted.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(12, 5, 2, 30));
        painter.drawRect(QRectF(16, 11, 12, 2));
        break;
    }
    painter.end();
    return image;
}

} // namespace

QString SettingsTab::title() const
{
    switch (m_kind) {
    case Kind::general:
        return tr("General");
    case Kind::developerOptions:
        return tr("Developer Options");
    case Kind::book:
        return m_bookTitle;
    }
    return QString();
}

QString SettingsTab::tooltip() const
{
    switch (m_kind) {
    case Kind::general:
        return tr("General Settings");
    case Kind::developerOptions:
        return tr("Developer options");
    case Kind::book:
        return tr("Settings for book: %1").arg(m_bookTitle);
    }
    return QString();
}

// The description travels inside the image as text under the key "description", and readers must
// ask for that same key.
QImage SettingsTab::image() const
{
    QImage image = drawSymbol(m_kind);
    switch (m_kind) {
    case Kind::general:
        image.setText(QStringLiteral("description"), tr("General settings"));
        break;
    case Kind::developerOptions:
        image.setText(QStringLiteral("description"), tr("Developer options"));
        break;
    case Kind::book:
        image.setText(QStringLiteral("description"), tr("Settings for book: %1").arg(m_bookTitle));
        break;
    }
    return image;
}

// Built from the title, so a book's id changes with its title, and books with equal titles share
// one.
QString SettingsTab::id() const
{
    switch (m_kind) {
    case Kind::general:
        return QStringLiteral("general");
    case Kind::developerOptions:
        return QStringLiteral("developerOptions");
    case Kind::book:
        return QStringLiteral("book-") + m_bookTitle;
    }
    return QString();
}

// The leading number keeps the kinds apart; the title counts for books alone.
size_t qHash(const SettingsTab &tab, size_t seed) noexcept
{
    switch (tab.kind()) {
    case SettingsTab::Kind::general:
        return qHashMulti(seed, 0);
    case SettingsTab::Kind::developerOptions:
        return qHashMulti(seed, 1);
    case SettingsTab::Kind::book:
        return qHashMulti(seed, 2, tab.bookTitle());
    }
    return seed;
}

} // namespace pagemoor
