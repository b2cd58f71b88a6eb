/*
 * Builds the page shown before a search: a painted illustration above a heading and smaller hints,
 * centred vertically. loadView() assembles it from plain labels, and illustration() paints the
 * picture in code with the library's named colours, so no image file is involved.
 */
#include "app/searchbox/NoSearchNullViewController.h"

#include "app/library/views/LibraryColors.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The illustration: an open book under a magnifying glass.
QPixmap illustration()
{
    // Twice the pixels with a device pixel ratio of 2 keeps the picture sharp on dense screens,
    // while the painting below uses coordinates within 230 by 139.
    QPixmap pixmap(QSize(230, 139) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = librarycolors::named("ThemeColor9C", "#24386E");
    const QColor paper = librarycolors::named("ThemeColor1A", "#EAF7FC");
    painter.setPen(QPen(ink, 2));
    painter.setBrush(paper);
    painter.drawRoundedRect(QRectF(40, 30, 70, 90), 4, 4);
    painter.drawRoundedRect(QRectF(110, 30, 70, 90), 4, 4);
    // Five text lines per page, at y = 48, 62, 76, 90 and 104, inside pages that span 30 to 120.
    for (int line = 0; line < 5; ++line) {
        painter.drawLine(QPointF(52, 48 + line * 14), QPointF(98, 48 + line * 14));
        painter.drawLine(QPointF(122, 48 + line * 14), QPointF(168, 48 + line * 14));
    }
    // Drawn after the pages, so the half-transparent white lens lightens the text lines beneath it
    // without hiding them.
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.setPen(QPen(librarycolors::named("ThemeColor3A", "#75CFEC"), 6));
    painter.drawEllipse(QPointF(150, 62), 30, 30);
    // The handle starts on the lens's rim at its lower right: 30 × 0.707 is about 21 from the
    // centre (150, 62) both ways.
    painter.drawLine(QPointF(171, 83), QPointF(200, 112));
    return pixmap;
}

} // namespace

QWidget *NoSearchNullViewController::loadView()
{
    auto *theView = new BasicView;
    theView->setObjectName(QStringLiteral("noSearchNullView"));
    const QColor background = librarycolors::named("PaletteTOCBackground", "#f6f8fc");
    const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
    theView->setBackgroundColor(background);
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(36, 24, 36, 24);
    // Shares the spare height with the stretch at the end, which keeps the contents in the middle.
    layout->addStretch();
    auto *image = new QLabel(theView);
    image->setPixmap(illustration());
    image->setAlignment(Qt::AlignCenter);
    image->setAccessibleName(QString());
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(image);
    const struct
    {
        const char *text;
        int size;
    } texts[] = {
        {"Search across all titles available to you, or dive deeper inside books in your library", 20},
        {"Search title, author, or ISBN to jump directly to a book.", 14},
        {"Search a keyword or glossary term across all the books in your library.", 14},
    };
    for (const auto &entry : texts) {
        auto *label = new QLabel(tr(entry.text), theView);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
        label->setContentsMargins(0, 8, 0, 8);
        QFont font = label->font();
        font.setPixelSize(entry.size);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
        layout->addWidget(label);
        // Keeps the first label, the 20-pixel heading; the later passes find m_header set and
        // leave it.
        if (!m_header)
            m_header = label;
    }
    layout->addStretch();
    return theView;
}

} // namespace pagemoor
