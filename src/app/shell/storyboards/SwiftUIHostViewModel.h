#pragma once

#include <QObject>

namespace pagemoor {

// What hosted QML content tells its host: the person confirmed, dismissed or
// took the third choice. The QML fires the signals (viewModel.confirmTapped()).
class SwiftUIHostViewModel : public QObject
{
    Q_OBJECT

public:
    explicit SwiftUIHostViewModel(QObject *parent = nullptr) : QObject(parent) { }

signals:
    void confirmTapped();
    void dismissTapped();
    void thirdTapped();
};

} // namespace pagemoor
