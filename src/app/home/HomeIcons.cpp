/*
 * Looks up, tints and composes the home screen's pictures. A name is first offered to the
 * onboarding card's icons and then mapped to an SVG in the compiled-in resources; that raw image
 * is scaled and coloured, and the result can be centred on a filled circle. The banner and card
 * backgrounds take another path: they are painted in code and read no file. A name that is not
 * known gives a null image.
 */
#include "app/home/HomeIcons.h"

#include "app/controls/images/ImageTint.h"
#include "app/help/OnBoardingViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// This stands outside the namespaces because Q_INIT_RESOURCE declares a function of its own and
// fails to link when it is used inside a namespace.
static void initHomeResources()
{
    Q_INIT_RESOURCE(home);
}

namespace pagemoor::homeicons {

namespace {

QString fileOf(const QString &assetName)
{
    static const QHash<QString, QString> files {
        {QStringLiteral("search_icon"), QStringLiteral("search_icon")},
        {QStringLiteral("IconsKX Refreshsearch"), QStringLiteral("search_icon")},
        {QStringLiteral("Explore"), QStringLiteral("explore")},
        {QStringLiteral("account"), QStringLiteral("account")},
        {QStringLiteral("question circle"), QStringLiteral("question_circle")},
        {QStringLiteral("chat"), QStringLiteral("chat")},
        {QStringLiteral("sign_out"), QStringLiteral("sign_out")},
        {QStringLiteral("IconsMiscellaneoustag"), QStringLiteral("tag")},
        {QStringLiteral("read aloud"), QStringLiteral("read_aloud")},
        {QStringLiteral("highlighter"), QStringLiteral("highlighter")},
        {QStringLiteral("iconAA"), QStringLiteral("iconAA")},
        {QStringLiteral("3-dot_menu"), QStringLiteral("three_dots")},
        {QStringLiteral("AppIcon"), QStringLiteral("app_icon")},
    };
    return files.value(assetName);
}

QColor paletteColor(const char *name, const char *fallback)
{
    const QColor color = PaletteColors::assetColor(QString::fromLatin1(name));
    // A palette entry that is fully transparent would make the shape vanish, so alpha 0 counts as
    // missing and the fallback is used.
    return color.isValid() && color.alpha() > 0 ? color : QColor(QString::fromLatin1(fallback));
}

} // namespace

QImage image(const QString &assetName)
{
    // The static's initialiser runs once, on the first call, so the resource is registered before
    // the first path below is opened.
    static const bool loaded = [] {
        initHomeResources();
        return true;
    }();
    Q_UNUSED(loaded);
    if (const QImage card = OnBoardingViewController::icon(assetName); !card.isNull())
        return card;
    const QString file = fileOf(assetName);
    if (file.isEmpty())
        return {};
    return QImage(QStringLiteral(":/pagemoor/home/icons/%1.svg").arg(file));
}

QImage drawn(const QString &assetName, int side, const QColor &color, qreal devicePixelRatio)
{
    const QImage source = image(assetName);
    if (source.isNull() || side <= 0)
        return {};
    // Scaling works in device pixels: a side of 24 at ratio 1.5 gives 36 pixels, and setting the
    // ratio on the result makes it measure 24 again.
    const int pixels = qMax(1, qRound(side * devicePixelRatio));
    QImage scaled = source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (assetName != QLatin1String("AppIcon"))
        scaled = tinted(scaled, color);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

QImage inCircle(const QString &assetName, int size, int iconSize, bool drawCircle, qreal devicePixelRatio)
{
    const bool dark = isDarkMode();
    const QColor circle = paletteColor(dark ? "PaletteBrandHomeIconColor" : "PaletteBrandHomeIconBackground",
                                       dark ? "#75CFEC" : "#EAF7FC");
    const QColor icon = paletteColor(dark ? "PaletteBrandHomeIconBackground" : "PaletteBrandHomeIconColor",
                                     dark ? "#00465C" : "#006C94");
    QImage result(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio),
                  QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before the painter opens, the drawing below is in logical units. The fill
    // is needed because a new QImage holds uninitialised pixels.
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    if (drawCircle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle);
        painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    }
    const QImage shape = drawn(assetName, iconSize, drawCircle ? icon : paletteColor("PaletteBrightText", "#1C1C1C"),
                               devicePixelRatio);
    if (!shape.isNull()) {
        // Centring uses the logical size: with size 40, icon 24 and ratio 2 the shape has 48
        // pixels, shows as 24 and starts at (40 - 24) / 2 = 8.
        const QSizeF shown = QSizeF(shape.size()) / devicePixelRatio;
        painter.drawImage(QRectF(QPointF((size - shown.width()) / 2, (size - shown.height()) / 2), shown), shape);
    }
    return result;
}

QColor dividerColor()
{
    return isDarkMode() ? QColor(QStringLiteral("#4A4B50")) : QColor(QStringLiteral("#DADADA"));
}

QImage picture(const QString &assetName, QSize size)
{
    if (size.isEmpty())
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    if (assetName == QLatin1String("homepage-hero-store") || assetName == QLatin1String("homepage-hero-explore")) {
        const bool store = assetName == QLatin1String("homepage-hero-store");
        QLinearGradient ground(rect.topLeft(), rect.bottomRight());
        ground.setColorAt(0, store ? QColor(0x00, 0x46, 0x5C) : QColor(0x1F, 0x3A, 0x6B));
        ground.setColorAt(1, store ? QColor(0x00, 0x93, 0xC4) : QColor(0x54, 0x7A, 0xC8));
        painter.fillRect(rect, ground);
        // Rows of book spines along the right.
        painter.setPen(Qt::NoPen);
        // At a height of 180 this is 20, so spines start 18 apart and are 15 wide. The products
        // with i vary height and hue without randomness, so the same size yields the same picture
        // each time: i = 1 gives 0.45 + 0.35 * 0.7 = 0.695 of the height.
        const qreal spine = size.height() / 9.0;
        for (int i = 0; i < 14; ++i) {
            const qreal x = size.width() * 0.55 + i * spine * 0.9;
            const qreal height = size.height() * (0.45 + 0.35 * ((i * 37) % 10) / 10.0);
            QColor color = QColor::fromHsv((store ? 190 : 225) + (i * 23) % 60, 90, 230, 150);
            painter.setBrush(color);
            painter.drawRoundedRect(QRectF(x, size.height() - height, spine * 0.75, height), 3, 3);
        }
        return result;
    }
    if (assetName == QLatin1String("drillwise")) {
        QRadialGradient glow(rect.center(), qMax(rect.width(), rect.height()));
        glow.setColorAt(0, QColor(0x4C, 0x6E, 0xB4));
        glow.setColorAt(1, QColor(0x10, 0x1F, 0x40));
        painter.fillRect(rect, glow);
        return result;
    }
    if (assetName == QLatin1String("drillwiseOverlay")) {
        result.fill(QColor(0x00, 0x22, 0x44));
        return result;
    }
    return {};
}

} // namespace pagemoor::homeicons
