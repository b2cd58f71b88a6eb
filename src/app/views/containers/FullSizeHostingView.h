#pragma once

#include <QQuickWidget>

namespace pagemoor {

// A QML host with no size of its own: its container's layout alone decides
// its size, and the root item always fills it.
class FullSizeHostingView : public QQuickWidget
{
    Q_OBJECT

public:
    explicit FullSizeHostingView(QWidget *parent = nullptr);
    FullSizeHostingView(QQmlEngine *engine, QWidget *parent);

    QSize sizeHint() const override { return {}; }
    QSize minimumSizeHint() const override { return {}; }

private:
    void configure();
};

} // namespace pagemoor
