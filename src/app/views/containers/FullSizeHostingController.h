#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>
#include <QUrl>

#include "app/views/containers/FullSizeHostingView.h"
class QQmlEngine;

namespace pagemoor {

// A controller whose view hosts a QML root that takes the size its
// container gives it. Made in code from the root's source (a qrc or file URL,
// or inline QML text).
class FullSizeHostingController : public ViewController
{
    Q_OBJECT

public:
    explicit FullSizeHostingController(const QUrl &source, QObject *parent = nullptr, QQmlEngine *engine = nullptr);
    FullSizeHostingController(const QByteArray &qml, const QUrl &baseUrl, QObject *parent = nullptr,
                              QQmlEngine *engine = nullptr);

    ~FullSizeHostingController() override;

    FullSizeHostingView *hostingView() const { return m_hostingView; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<FullSizeHostingView> m_hostingView;
};

} // namespace pagemoor
