// The one-time announcement at the toolbar's practice-question button of a
// book that has practice questions: what the button does.
#pragma once

#include "app/drillwise/DrillwiseCallout.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace pagemoor {


// GUI thread only.
class DrillwiseAAPopoverViewController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DrillwiseAAPopoverViewController() override;

    // Shows the announcement under `anchor` (one that shows is closed first).
    void show(QWidget *anchor);
    void close();
    // The announcement of the last showing, none before the first.
    DrillwiseCallout *currentPopup() const { return m_currentPopup.get(); }

private:
    std::unique_ptr<DrillwiseCallout> m_currentPopup;
};

} // namespace pagemoor
