#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

namespace pagemoor {

// What a print job prints: one downloaded page picture per sheet, under a
// thin framed box with the disclaimer line naming the person who printed it.
// Every sheet is the printer's whole printable area, as the person set it up
// in the print dialog (paper, orientation, margins); the picture is
// stretched to the area below the box. Never shown on the screen.
class PrinterView
{
public:
    // Sizes in points (1/72 inch), measured from the printable area's edges.
    static constexpr qreal disclaimerHeight = 30;
    static constexpr qreal borderAboveDisclaimer = 14;
    static constexpr qreal leftRightBorder = 10;

    void setImages(QList<QImage> images) { m_images = std::move(images); }
    const QList<QImage> &images() const { return m_images; }
    void setDisclaimer(const QString &disclaimer) { m_disclaimer = disclaimer; }
    QString disclaimer() const { return m_disclaimer; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    // The printable area of the running job, in points.
    QRectF pageRect() const { return m_pageRect; }

    // The sheets of the job, 1 to the number of pictures.
    int pageCount() const { return int(m_images.size()); }
    // Prints every sheet on `printer`; false when the printer could not start.
    bool print(QPrinter &printer);
    // Draws sheet `page` (from 1) into a printable area of `pageRect`
    // points, `painter` being scaled to points; a page outside 1 to the
    // number of pictures gets the box and its text only.
    void drawPage(QPainter &painter, QRectF pageRect, int page);

private:
    QRectF m_pageRect;
    int m_currentPage = 0;
    QString m_disclaimer;
    QList<QImage> m_images;
};

} // namespace pagemoor
