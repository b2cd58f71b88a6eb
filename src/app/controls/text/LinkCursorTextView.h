#pragma once

#include <QTextBrowser>

namespace pagemoor {

// A short read-only text that ends in a link: the pointing hand shows over
// the link, the link's tooltip over every link, and a click on it is
// reported (never opened here). The text is always plain text.
class LinkCursorTextView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit LinkCursorTextView(QWidget *parent = nullptr);

    // `text`, a blank, then `linkText` as a link to `url`.
    void setText(const QString &text, const QString &linkText, const QString &url);

    std::optional<QString> linkTooltip() const { return m_linkTooltip; }
    void setLinkTooltip(const std::optional<QString> &tooltip) { m_linkTooltip = tooltip; }

    // Whether `point` (viewport coordinates) lies on a character of a link:
    // the character nearest to it, its box grown by 1 px on every side.
    bool isOverLink(const QPointF &point) const;
    // The boxes of the link text, one per line a link covers, grown by 1 px.
    QList<QRectF> linkRects() const;

signals:
    void linkClicked(const QString &url);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    std::optional<QRectF> characterRect(int position) const;
    std::optional<QString> m_linkTooltip;
};

} // namespace pagemoor
