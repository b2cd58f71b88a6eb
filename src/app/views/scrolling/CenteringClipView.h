#pragma once

#include <QRectF>
#include <QScrollArea>

namespace pagemoor {

// A scroll area that keeps a document smaller than the visible area in its
// middle, on whole pixels; a larger document scrolls as usual.
class CenteringClipView : public QScrollArea
{
    Q_OBJECT
public:
    explicit CenteringClipView(QWidget *parent = nullptr);

    // The visible rectangle's origin for a proposed rectangle `proposed`
    // (already constrained as a plain scroll area would) over a document of
    // `documentSize`: negative on an axis where the document is smaller.
    static QRectF constrainBoundsRect(const QRectF &proposed, const QSizeF &documentSize);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placeDocument();
};

} // namespace pagemoor
