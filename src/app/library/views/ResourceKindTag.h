#pragma once

#include <QStringList>
#include <QWidget>

namespace pagemoor {

// A book's resource kinds as one or two rounded labels ("eBook", "Access
// Code") side by side. Each is as wide as its text plus 18; a row wider than
// 189 gives labels of equal width (or one of 189) that wrap at height 40,
// else the labels are 28 high. No kinds, or more than two, hide the tag.
class ResourceKindTag : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal buttonBorderWidth = 18.0;
    static constexpr qreal maxWidth = 189.0;
    static constexpr qreal separatorWidth = 12.0;
    static constexpr qreal nonWrappedHeight = 28.0;
    static constexpr qreal wrappedHeight = 40.0;

    explicit ResourceKindTag(QWidget *parent = nullptr);

    void configure(const QStringList &kinds);
    QStringList kinds() const { return m_kinds; }
    QList<qreal> labelWidths() const { return m_widths; }
    qreal labelHeight() const { return m_height; }
    // The widths and the height for `kinds` measured with `font`.
    static std::pair<QList<qreal>, qreal> measure(const QStringList &kinds, const QFont &font);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_kinds;
    QList<qreal> m_widths;
    qreal m_height = nonWrappedHeight;
};

} // namespace pagemoor
