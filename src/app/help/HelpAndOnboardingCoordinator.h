#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace pagemoor {

class HelpViewController;

// A reader window's help: the help sheet, made afresh for each request and
// shown on the reader's window, with the reader's overview (handed in by
// the reader) and the platform's contact-support page. The onboarding
// cards and tips of the reader come with their own parts. Main thread only.
class HelpAndOnboardingCoordinator : public QObject
{
    Q_OBJECT
public:
    HelpAndOnboardingCoordinator(QString supportUrlString, std::function<QWidget *()> readerWindow,
                                 std::function<void()> showReaderOverview, QObject *parent = nullptr);
    ~HelpAndOnboardingCoordinator() override;

    // The platform's contact-support page; empty when it has none.
    QString supportUrlString() const { return m_supportUrlString; }

    void showHelp();
    void prepareHelpViewController();
    HelpViewController *helpVC() const;

    // Called by the help sheet's buttons.
    void showReaderOverview();
    void openContactSupport();

private:
    QString m_supportUrlString;
    std::function<QWidget *()> m_readerWindow;
    std::function<void()> m_showReaderOverview;
    QPointer<HelpViewController> m_helpVC;
};

} // namespace pagemoor
