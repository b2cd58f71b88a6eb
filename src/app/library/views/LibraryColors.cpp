/*
 * Looks up palette colours, builds fonts and colours widgets for the library's views. Colours are
 * handed out as plain values, so a view that follows light and dark looks them up again inside the
 * function it gives to followAppearance().
 */
#include "app/library/views/LibraryColors.h"

#include "app/style/PaletteColors.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>

#include "app/style/AppearanceService.h"

namespace pagemoor::librarycolors {

QColor named(const char *assetName, const char *fallback)
{
    const QColor color = PaletteColors::assetColor(QString::fromLatin1(assetName));
    // A fully transparent colour counts as missing, just as an invalid one does.
    if (color.isValid() && color.alpha() > 0)
        return color;
    return QColor(QString::fromLatin1(fallback));
}

QFont headerFont()
{
    // The installed families are listed once, at the first call, and the answer is kept for the
    // rest of the run.
    static const bool hasSlab = QFontDatabase::families().contains(QStringLiteral("Roboto Slab"));
    QFont font = hasSlab ? QFont(QStringLiteral("Roboto Slab")) : QGuiApplication::font();
    font.setPixelSize(32);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void followAppearance(QObject *context, std::function<void()> apply)
{
    apply();
    // The connection ends with `context`, so what `apply` captures has to stay valid as long as
    // that object lives.
    QObject::connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, context,
                     [apply](bool) { apply(); });
}

void setColors(QWidget *widget, const QColor &window, const QColor &text)
{
    QPalette palette = widget->palette();
    // An invalid window colour leaves the background role alone, so a caller can set the text
    // colours only.
    if (window.isValid())
        palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain child widget paints its Window colour only with this switched on; without it the
    // line would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#DADADA")));
    line->setPalette(palette);
    return line;
}

} // namespace pagemoor::librarycolors
