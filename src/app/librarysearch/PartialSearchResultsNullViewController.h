#pragma once

#include <QLabel>

#include "app/librarysearch/ResultsTabs.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>


namespace pagemoor {

// Stands in a results tab that found nothing while the other tab found
// something: says which match was not found for the term and names the
// other tab as a link. A press anywhere publishes the tab it stands in.
class PartialSearchResultsNullViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    void configure(ResultsTabs tab, const QString &query);
    // The content tab says how many downloaded books are not searchable yet.
    void setIndexingProgress(int indexed, int total);
    QLabel *indexingLabel() const { return m_indexingLabel; }
    ResultsTabs tab() const { return m_tab; }
    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }

    base::PassthroughSubject<ResultsTabs> buttonPressed;

protected:
    QWidget *loadView() override;

private:
    ResultsTabs m_tab = ResultsTabs::Content;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<QLabel> m_indexingLabel;
};

} // namespace pagemoor
