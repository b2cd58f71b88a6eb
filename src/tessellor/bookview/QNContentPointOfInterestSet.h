#pragma once

#include <QObject>

#include <memory>

namespace tessellor {

class QNDrillwiseEnrichmentCollection;

// What the book view marks in the page besides the text: the practice-question
// sets of the book, each shown as an icon at its place; clicking one tells the
// reader delegate drillwiseIconClicked(). Setting none removes the icons.
class QNContentPointOfInterestSet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void setDrillwiseEnrichmentCollection(
        std::shared_ptr<const QNDrillwiseEnrichmentCollection> collection);
    std::shared_ptr<const QNDrillwiseEnrichmentCollection> drillwiseEnrichmentCollection() const
    {
        return m_enrichments;
    }

signals:
    void changed();

private:
    std::shared_ptr<const QNDrillwiseEnrichmentCollection> m_enrichments;
};

} // namespace tessellor
