#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class QPdfDocument;

namespace tessellor {

// Draws one page, or two facing pages, of a PDF document at a scale.
class PdfPagesWidget : public QWidget
{
    Q_OBJECT
public:
    PdfPagesWidget(QPdfDocument *document, QWidget *parent = nullptr);

    void showPages(const QList<int> &pages, double scale, const QColor &background);
    QSize sizeHint() const override { return m_size; }

    // The size, in points, of the pages side by side.
    static QSizeF spreadPointSize(QPdfDocument *document, const QList<int> &pages);
    static constexpr int gap = 8;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPdfDocument *m_document;
    QList<int> m_pages;
    QList<QImage> m_images;
    double m_scale = 1.0;
    QSize m_size;
    QColor m_background = Qt::white;
};

} // namespace tessellor
