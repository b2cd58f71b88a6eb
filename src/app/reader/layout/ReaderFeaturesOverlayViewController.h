#pragma once

#include "app/reader/ReaderPanels.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QWidget>

namespace pagemoor {

class ButtonWithImageSpace;
class ReaderCoordinator;

// The content of the reader overview: over the whole reader window, a
// callout beside each control the window shows (the ring with the
// control's icon, a thin line towards it, a bold title and a one-sentence
// explanation), and a Close button. A control the window does not show
// (a panel whose subsystem has not come yet) has no callout. The Close
// button, a click on the background and Escape close the overview, and
// the keyboard goes back to the More button. One per reader window, kept
// between showings; every showing configures it afresh. Main thread only.
class ReaderFeaturesOverlayViewController : public ReaderFeaturesOverlay
{
    Q_OBJECT
public:
    explicit ReaderFeaturesOverlayViewController(QObject *parent = nullptr);
    ~ReaderFeaturesOverlayViewController() override;

    void configure(ReaderCoordinator *readerCoordinator, bool hasDrillwise, bool showAccountEnabled,
                   bool hasGutter) override;
    QWidget *overlayView() override;
    void viewDidAppear() override;

    ButtonWithImageSpace *closeButton();
    // The callouts shown now, by name ("addBookmark", "backToPage", "contents",
    // "search", "readerPreferences", "workbook", "moreOptions", "margin",
    // "marginNotes", "goToPage", "drillwiseTop", "drillwise").
    QStringList calloutNames() const;
    // A shown callout's label text (title and explanation, one line each).
    QString calloutText(const QString &name) const;
    QWidget *calloutIcon(const QString &name) const;

    // The icon of a callout: the control's icon in a ring of 46 by 46.
    static QImage calloutIcon(const QImage &icon);
    // The back-to-page pill: icon and text in a ring, as wide as they need.
    static QImage backToPageImage(const QImage &arrow, const QString &text);

private:
    class View;
    struct Callout;
    void closeAction();
    void bindControls();
    void layoutCallouts();

    QPointer<ReaderCoordinator> m_readerCoordinator;
    QPointer<View> m_theView;
    QPointer<ButtonWithImageSpace> m_closeButton;
    std::vector<std::unique_ptr<Callout>> m_callouts;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
