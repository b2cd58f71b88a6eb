#pragma once

#include <QObject>
#include <QPointer>

#include <QScrollArea>

namespace pagemoor {

// Whether a horizontal scroll area has content beyond either side of what
// it shows, kept up to date while the content scrolls or resizes.
class HorizontalScrollState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canScrollLeft READ canScrollLeft NOTIFY canScrollLeftChanged)
    Q_PROPERTY(bool canScrollRight READ canScrollRight NOTIFY canScrollRightChanged)

public:
    static constexpr int animationMs = 300;

    explicit HorizontalScrollState(QObject *parent = nullptr);
    ~HorizontalScrollState() override;

    bool canScrollLeft() const { return m_canScrollLeft; }
    bool canScrollRight() const { return m_canScrollRight; }
    QScrollArea *scrollView() const { return m_scrollView; }

    // Watches `scrollView` (the one before is let go first).
    void attach(QScrollArea *scrollView);
    void detach();
    // Recomputes both flags; a flag signals only when it changes.
    void update();
    // Animates the visible area's left edge to x (0.3 s, ease in and out).
    void scrollTo(qreal x);

    // The visible area's left edge and width, and the content width (0
    // without content).
    qreal visibleX() const;
    qreal visibleWidth() const;
    qreal documentWidth() const;

signals:
    void canScrollLeftChanged(bool can);
    void canScrollRightChanged(bool can);

private:
    QPointer<QScrollArea> m_scrollView;
    QList<QMetaObject::Connection> m_observers;
    bool m_canScrollLeft = false;
    bool m_canScrollRight = false;
};

} // namespace pagemoor
