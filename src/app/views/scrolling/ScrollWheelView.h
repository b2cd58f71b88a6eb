#pragma once

#include "app/views/basic/BasicView.h"

#include <QElapsedTimer>

namespace pagemoor {

// Turns the start of a scroll gesture into one step: right when a delta is
// negative, left otherwise. Wheels that report no gesture phases start a
// gesture after a quiet moment.
class ScrollWheelView : public BasicView
{
    Q_OBJECT
public:
    static constexpr int quietMs = 300;
    explicit ScrollWheelView(QWidget *parent = nullptr);

signals:
    void onScrollRight();
    void onScrollLeft();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QElapsedTimer m_sinceLastWheel;
};

} // namespace pagemoor
