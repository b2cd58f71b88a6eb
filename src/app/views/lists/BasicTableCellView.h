#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace pagemoor {

class ClickTiming;

// The widget every list row stands on. It publishes its selected state and
// its activation (`pressed`: a click, or Return/Space through the list), walks
// its own inner controls with Tab and Shift-Tab (the "item responders", set by
// the screen that configures the row), reports hover, and paints a background.
// The row never handles keys itself: lists and screens drive the focus chain.
class BasicTableCellView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isSelected READ isSelected WRITE setSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)

public:
    static constexpr const char *trackingIdTag = "trackingDelegate";

    explicit BasicTableCellView(QWidget *parent = nullptr);
    ~BasicTableCellView() override;

    bool isSelected() const { return m_isSelected; }
    // Publishes on every assignment, also when the value does not change.
    void setSelected(bool selected);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    // Stored only; painted at the next style update (background or wantsLayer).
    void setBorderColor(const QColor &color);
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);

    // The focus chain over the row's own controls, in Tab order.
    std::optional<int> currentResponder() const { return m_currentResponder; }
    void setCurrentResponder(std::optional<int> index) { m_currentResponder = index; }
    QList<QWidget *> itemsResponders() const;
    virtual void setItemsResponders(const QList<QWidget *> &responders);
    virtual void focusFirstItemResponder();
    virtual void focus(QWidget *itemResponder);
    virtual bool restoreItemFocus();
    virtual bool focusNextItemResponder(bool skippingFirst);
    virtual bool focusPreviousItemResponder();

    // Hover: rows that want it turn it on (their "own tracking area").
    void setupTrackingArea();
    virtual void removeTrackingAreas();
    bool hasTrackingArea() const { return m_trackingArea; }

    // Drops a single click still waiting for the double-click interval, so a
    // row reconfigured for another item never acts for the old one.
    void cancelPendingClick();
    bool hasPendingClick() const;

public slots:
    void takeAction();

signals:
    void isSelectedChanged(bool selected);
    void pressed();
    void enteredTrackingArea();
    // Always false, as the row's hover-out event has always carried.
    void leftTrackingArea(bool inside);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void focusItem(int index);

    bool m_isSelected = false;
    QColor m_borderColor;
    QColor m_backgroundColor;
    QColor m_paintedBorder;
    QColor m_paintedBackground;
    bool m_wantsLayer = false;
    std::optional<int> m_currentResponder;
    std::optional<QList<QPointer<QWidget>>> m_itemsResponders;
    bool m_trackingArea = false;
    ClickTiming *m_click = nullptr;
};

} // namespace pagemoor
