#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicButton;
class ReadAloudReader;

// The Content Settings tab of the read-aloud settings: "Simplified Reading
// Mode" (image descriptions, figures, tables, citations, links and
// mathematics left out of the speech) or "Detailed Reading Mode", for EPUB
// books; for other books both stay disabled on Detailed, with a note. A
// "Leave Feedback" link opens the read-aloud feedback page. GUI thread only.
class ContentSettingsViewController : public ViewController
{
    Q_OBJECT

public:
    explicit ContentSettingsViewController(QObject *parent = nullptr);
    ~ContentSettingsViewController() override;

    // Adapts the tab to the book; binds it to the reader's read-aloud model
    // for an EPUB book only.
    void configure(ReadAloudReader *reader, bool isEPUB);
    void bindButtons();
    void bindViewModel();
    int requiredHeight(int width);

    BasicButton *simplifiedButton() const { return m_simplifiedButton; }
    BasicButton *fullButton() const { return m_fullButton; }
    BasicButton *leaveFeedbackButton() const { return m_leaveFeedbackButton; }
    QLabel *simplifiedDescription() const { return m_simplifiedDescription; }
    bool isEPUB() const { return m_isEPUB; }
    QPointer<ReadAloudReader> reader;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyLook();
    void layOut(int width);
    // The Simplified option's title, dimmed for a book that cannot have it.
    void updateOptionTitles();

    QPointer<QWidget> m_theView;
    QLabel *m_descriptionLabel = nullptr;
    BasicButton *m_simplifiedButton = nullptr;
    QLabel *m_simplifiedDescription = nullptr;
    BasicButton *m_fullButton = nullptr;
    QLabel *m_fullDescription = nullptr;
    BasicButton *m_leaveFeedbackButton = nullptr;
    bool m_isEPUB = false;
    int m_descriptionHeight = 0;
    int m_simplifiedHeight = 0;
    int m_fullHeight = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
