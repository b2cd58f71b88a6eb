/*
 * Puts the announcement into a new DrillwiseCallout for each showing: show() closes the last one,
 * builds the next under the anchor and replaces it. close() hides the callout but keeps the
 * object, so currentPopup() still returns a closed one.
 */
#include "app/drillwise/DrillwiseAAPopoverViewController.h"

#include "app/drillwise/DrillwiseCallout.h"

#include <QCoreApplication>

namespace pagemoor {

DrillwiseAAPopoverViewController::~DrillwiseAAPopoverViewController() = default;

void DrillwiseAAPopoverViewController::close()
{
    if (m_currentPopup)
        m_currentPopup->close();
}

void DrillwiseAAPopoverViewController::show(QWidget *anchor)
{
    close();
    m_currentPopup = std::make_unique<DrillwiseCallout>(
        anchor, DrillwiseCallout::Side::below,
        QCoreApplication::translate("DrillwiseAAPopoverViewController",
                                    "Drillwise practice questions are enabled for this book! Select the Drillwise "
                                    "icon to see your question progress and jump to questions in the book."));
    // A callout built without an anchor has no frame; its show() then does nothing.
    if (m_currentPopup->frame())
        m_currentPopup->frame()->setObjectName(QStringLiteral("drillwiseAnnouncement"));
    m_currentPopup->show();
}

} // namespace pagemoor
