#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QWidget>

#include <memory>

namespace tessellor {

class PdfDocument;

// Draws rows of PDF pages, each row one page or two facing (-1 for an empty
// half of a spread, so that a lone page keeps its side), stacked from top
// to bottom at one scale, with the reader's highlights and selection over the
// text. Pages are rendered when they come into sight; a few stay rendered.
class PdfPagesWidget : public QWidget
{
    Q_OBJECT
public:
    // Something drawn over a page's text: polygons in the page's own points.
    struct Mark
    {
        int page = -1;
        QList<QPolygonF> bounds;
        QColor colour;
    };

    explicit PdfPagesWidget(std::shared_ptr<PdfDocument> document, QWidget *parent = nullptr);

    void showRows(const QList<QList<int>> &rows, double scale, const QColor &background);
    QSize sizeHint() const override { return m_size; }
    const QList<QList<int>> &rows() const { return m_rows; }
    double scale() const { return m_scale; }

    // The size, in points, of a page and of pages side by side.
    QSizeF pointSize(int page) const;
    QSizeF rowPointSize(const QList<int> &pages) const;
    // Pixels between rows and between the pages of a row, at every scale.
    static constexpr int gap = 8;
    // The size of a row of pages as laid out at `scale`: the pages scaled,
    // the gaps between them not.
    QSize rowSize(const QList<int> &pages, double scale) const;

    // Where a page stands in the widget; empty when it is not shown.
    QRectF pageRect(int page) const { return m_pageRects.value(page); }
    // The shown row that holds a y of the widget: the one it falls in, or the
    // next one when it falls in a gap; the last for a y past the end.
    int rowAt(double y) const;
    int rowTop(int row) const { return m_rowTops.value(row); }
    // The shown page under a point of the widget, -1 for none; with `nearest`,
    // the page nearest to it. `inPage` gets the point in the page's points.
    int pageAt(const QPointF &point, QPointF *inPage = nullptr, bool nearest = false) const;
    // A rectangle of a page's points, in the widget.
    QRectF fromPage(int page, const QRectF &rect) const;

    void setMarks(QList<Mark> highlights, QList<Mark> selection);
    // The text read aloud now, tinted over the text as a highlight is.
    void setSpokenMarks(QList<Mark> spoken);
    const QList<Mark> &spokenMarks() const { return m_spoken; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image(int page, const QSize &size);

    std::shared_ptr<PdfDocument> m_document;
    QList<QList<int>> m_rows;
    QList<int> m_rowTops;
    QList<int> m_rowHeights;
    QHash<int, QRectF> m_pageRects;
    mutable QHash<int, QSizeF> m_pointSizes;
    QHash<int, QImage> m_images;
    QList<int> m_recent; // rendered pages, the latest last
    QList<Mark> m_highlights;
    QList<Mark> m_selection;
    QList<Mark> m_spoken;
    double m_scale = 1.0;
    QSize m_size;
    QColor m_background = Qt::white;
};

} // namespace tessellor
