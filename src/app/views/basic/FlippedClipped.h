#pragma once

#include <QWidget>

namespace pagemoor {

class ClickTiming;

// A scroll area's viewport laid out from the top that takes the focus by
// default and publishes clicks as `pressed` (a single click after the
// double-click interval, a double click at once).
class FlippedClipped : public QWidget
{
    Q_OBJECT
public:
    explicit FlippedClipped(QWidget *parent = nullptr);
    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);
    bool isFlipped() const { return true; }

public slots:
    void takeAction();

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_acceptsFirst = true;
    ClickTiming *m_click;
};

} // namespace pagemoor
