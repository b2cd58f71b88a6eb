#pragma once

#include "app/controls/text/AttributedTitle.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;

namespace pagemoor {

class BasicBox;
class BasicButton;
class BasicView;
class PreferencesTabProtocol;

// One tab of a settings strip: a tab button showing its title (or its icon
// where the strip is short of room), an underline under the selected tab and
// an optional "New" tag beside the title until the tab is first selected.
// The host makes one per tab, configures each, measures them with
// requiredWidth(), lays them out with applyLayout() and marks one selected.
// A press moves the keyboard focus to the tab, announces it and tells the
// host on the next turn of the event loop.
class PreferencesTabViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr qreal iconWidth = 21;
    static constexpr qreal titleBuffer = 5;
    static constexpr qreal trailingSpace = 4;
    static constexpr qreal tagPadding = 8;
    static constexpr int underlineHeight = 2;

    explicit PreferencesTabViewController(QObject *parent = nullptr);

    BasicView *theView();
    BasicButton *button();
    BasicView *tagView();
    QLabel *tagTextField();
    BasicBox *bottomLine();

    // `delegate` must be a QObject implementing PreferencesTabProtocol; it is
    // held weakly. A tab with `haveClickedNewItem` shows the "New" tag until
    // its first selection, which runs the callback once. `withBackground`
    // gives the button the plain background colour.
    virtual void configure(QObject *delegate, int tabIndex, int numberOfTabs, const QString &title,
                           const std::optional<QImage> &image,
                           std::function<void()> haveClickedNewItem, bool withBackground);
    virtual void setSelected(bool selected);
    // The horizontal room the tab needs with icons or titles; sets the tag's
    // width when the tab shows a tag.
    virtual qreal requiredWidth(bool usingIcons);
    // Icon mode holds only when the tab has both icon looks.
    virtual void applyLayout(bool usingIcons);

    bool usingIcons() const { return m_usingIcons; }
    int tabIndex() const { return m_tabIndex; }
    int numberOfTabs() const { return m_numberOfTabs; }
    QString title() const { return m_title; }
    bool showsNewTag() const { return bool(m_haveClickedNewItem); }
    const std::optional<QImage> &focusedImage() const { return m_focusedImage; }
    const std::optional<QImage> &nonFocusedImage() const { return m_nonFocusedImage; }
    const AttributedTitle &focusedAttrStr() const { return m_focusedAttrStr; }
    const AttributedTitle &nonFocusedAttrStr() const { return m_nonFocusedAttrStr; }
    PreferencesTabProtocol *preferencesTabDelegate() const;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    virtual void setupSubscriptions();
    // Tells the delegate of a press on the next turn of the event loop.
    virtual void notifyDelegate();

private:
    // The titles, pictures and lines in the current appearance's colours.
    void makeLooks();
    void showImage(const std::optional<QImage> &image, const AttributedTitle &title);
    qreal titleWidth() const;
    qreal tagWidth();
    void setTooltip(bool selected);

    BasicButton *m_button = nullptr;
    BasicView *m_tagView = nullptr;
    QLabel *m_tagTextField = nullptr;
    BasicBox *m_bottomLine = nullptr;
    std::function<void()> m_haveClickedNewItem;
    // The tab's picture as given, and whether it has its own ground.
    std::optional<QImage> m_image;
    bool m_withBackground = false;
    std::optional<QImage> m_focusedImage;
    std::optional<QImage> m_nonFocusedImage;
    AttributedTitle m_focusedAttrStr;
    AttributedTitle m_nonFocusedAttrStr;
    QPointer<QObject> m_delegate;
    QString m_title;
    bool m_usingIcons = false;
    int m_tabIndex = 0;
    int m_numberOfTabs = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
