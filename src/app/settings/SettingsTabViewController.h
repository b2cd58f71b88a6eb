#pragma once

#include "app/controls/text/AttributedString.h"
#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QImage>
#include <QPointer>

#include <functional>

namespace pagemoor {

class BasicBox;
class BookViewController;
class PreferencesTabProtocol;
class SmallImageAndTextButton;

// One tab button of the settings window's tab strip: an icon over the tab's
// title, a line under the selected tab. A press tells the strip (on the next
// turn of the event loop), keeps the keyboard on the button and announces the
// tab; keyboard focus arriving on the button scrolls the strip to it.
class SettingsTabViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int tabWidth = 120;
    static constexpr int tabHeight = 76;

    explicit SettingsTabViewController(QObject *parent = nullptr);

    // Set by the strip before the tab is shown. The delegate must be a
    // QObject implementing PreferencesTabProtocol; it is held weakly.
    void setPreferencesTabDelegate(QObject *delegate) { m_delegate = delegate; }
    PreferencesTabProtocol *preferencesTabDelegate() const;
    int numberOfTabs = 0;
    int tabIndex = 0;
    QString myTitle;
    QPointer<BookViewController> bookViewController;
    QImage icon;
    std::function<void()> scrollToVisible;
    TextAttributes focusedAttrStr;
    TextAttributes nonFocusedAttrStr;

    SmallImageAndTextButton *button();
    BasicBox *bottomLine();
    bool isSelected() const { return m_selected; }

    void setSelected(bool selected);
    // The selection line's and the title's colours again, after the
    // appearance changed.
    void applyColors();
    // A book's tab shows the book's cover in place of its symbol, once loaded.
    void showBookCover();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void pressedButton();

    SmallImageAndTextButton *m_button = nullptr;
    BasicBox *m_bottomLine = nullptr;
    QPointer<QObject> m_delegate;
    base::CancellableSet m_subscriptions;
    bool m_selected = false;
};

} // namespace pagemoor
