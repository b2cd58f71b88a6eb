#pragma once

#include "app/readaloud/ReadAloudMenuTag.h"
#include "app/readaloud/RequestResizeProtocol.h"
#include "app/views/containers/PreferencesTabProtocol.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace pagemoor {

class BasicBox;
class BasicView;
class PreferencesTabViewController;
class ReadAloudWindows;
class TTSControlViewController;

// The read-aloud settings window's content: a strip of tabs ("Speed",
// "Voice", "Content Settings") over an area showing the chosen tab, sized to
// it. The bar fills it with its three tab controllers each time it opens the
// settings; the window opens on the first tab. While the window is in front
// it answers the read-aloud menu, where only the two speed items can be
// enabled. GUI thread only.
class ReadAloudPreferencesViewController : public ViewController,
                                           public PreferencesTabProtocol,
                                           public RequestResizeProtocol,
                                           public ReadAloudMenuTarget
{
    Q_OBJECT

public:
    static constexpr int leadingIndent = 19;
    static constexpr int tabSpacing = 24;
    static constexpr int tabStripHeight = 36;

    explicit ReadAloudPreferencesViewController(QObject *parent = nullptr);
    ~ReadAloudPreferencesViewController() override;

    QPointer<TTSControlViewController> ttsControlViewController;
    QPointer<ReadAloudWindows> windowController;
    bool usingIcons = false;
    bool haveIcons = false;

    // Fills the window: one tab button per title, the tab controllers (held,
    // not owned: the bar keeps them), the first tab shown.
    void populate(TTSControlViewController *bar, ReadAloudWindows *windows,
                  const QStringList &titles, const std::vector<ViewController *> &tabControllers,
                  std::vector<std::function<void()>> haveClickedNewItems);

    BasicView *theView();
    BasicBox *tabContainerBox() const { return m_tabContainerBox; }
    QWidget *tabContainerBoxView() const { return m_tabContainerBoxView; }
    QWidget *contentView() const { return m_contentView; }
    int contentViewHeight() const { return m_contentHeight; }
    ViewController *currentPresentedViewController() const { return m_current; }
    const std::vector<std::unique_ptr<PreferencesTabViewController>> &tabs() const
    {
        return m_tabs;
    }

    void layoutTabs();
    void handleButtonClick(int tabIndex) override;
    void showTab(ViewController *controller);
    void resizeContent(ViewController *controller);
    void requestResize() override;
    void close();
    // The tab pages leave the window (their owner, the bar, keeps them);
    // before the window goes.
    void releaseTabs();

    void handleReadAloudMenu(QAction *item) override;
    bool validateReadAloudMenu(QAction *item) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void keepOnScreen();

    QPointer<BasicView> m_theView;
    BasicBox *m_tabContainerBox = nullptr;
    QWidget *m_tabContainerBoxView = nullptr;
    QPointer<QWidget> m_contentView;
    int m_contentHeight = 0;
    QPointer<ViewController> m_current;
    std::vector<std::unique_ptr<PreferencesTabViewController>> m_tabs;
    std::vector<QPointer<ViewController>> m_tabViewControllers;
    std::vector<std::function<void()>> m_haveClickedNewItems;
};

} // namespace pagemoor
