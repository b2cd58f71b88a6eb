#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <memory>

namespace pagemoor {

class BasicView;
class HelpAndOnboardingCoordinator;
class ImageAndTextButton;
class SheetTitlebarViewController;

// The reader window's help sheet: under its title bar reading "Help", large
// picture buttons for What's New (once the window has read aloud, whose
// news it shows), the reader's overview and the platform's contact-support page.
// Each button first closes the sheet, then acts through the coordinator.
// A new one is made for every request. Main thread only.
class HelpViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int minButtonHeight = 108;
    static constexpr int textBorderHeight = 87;
    static constexpr int whatsNewDelayMs = 500;

    explicit HelpViewController(QObject *parent = nullptr);
    ~HelpViewController() override;

    QPointer<HelpAndOnboardingCoordinator> helpAndOnboardingCoordinator;

    SheetTitlebarViewController *sheetTitlebarViewController();
    ImageAndTextButton *whatsNewButton();
    ImageAndTextButton *readerOverviewButton();
    ImageAndTextButton *contactSupportButton();

    void bindButtons();
    // Ends the sheet (when it is one) and drops the buttons' bindings.
    void dismissSheet();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    BasicView *m_theView = nullptr;
    BasicView *m_titlebarView = nullptr;
    QPointer<ImageAndTextButton> m_whatsNewButton;
    QPointer<ImageAndTextButton> m_readerOverviewButton;
    QPointer<ImageAndTextButton> m_contactSupportButton;
    std::unique_ptr<SheetTitlebarViewController> m_sheetTitlebarViewController;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
