#pragma once

#include "app/controls/buttons/DisclosureButton.h"
#include "app/reader/BookContainerViewController.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

class QVariantAnimation;

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicView;
class BookState;
class DisclosureButton;
class ViewController;

// What the split view asks of its controller.
class BasicSplitViewProtocol
{
public:
    virtual ~BasicSplitViewProtocol() = default;
    virtual std::shared_ptr<BookState> splitViewBookState() const = 0;
    virtual tessellor::ViewerBookViewController *splitViewBookVC() const = 0;
    virtual void addChildIfNeeded(ViewController *controller) = 0;
    virtual void remove(ViewController *controller) = 0;
    // Ends the book view's animated resize a moment after a panel change.
    virtual void endAnimatedResizeLater() = 0;
};

// A controller shown as the index (contents) panel, told when the panel
// opens or closes.
class ShowPanelViewController
{
public:
    virtual ~ShowPanelViewController() = default;
    virtual void panelVisibilityChanged(bool visible) = 0;
};

// The margin beside the page, as the split view drives it.
class MarginGutter
{
public:
    virtual ~MarginGutter() = default;
    virtual ViewController *gutterViewController() = 0;
    virtual void setRightGutterExpanded(bool expanded, double width) = 0;
    virtual void finishExpansionChange(bool toggled) = 0;
    virtual void gutterExpansionChanged(bool expanded) = 0;
    // The width of the expanded margin changed: its note cards and buttons follow.
    virtual void setExpandedGutterWidth(double width) = 0;
    virtual void moveKeyFocus(QWidget *from) = 0;
    // Around a dark page (or in the dark appearance) the margin is dark too.
    virtual void setSurfacesDark(bool dark) { (void)dark; }
};

class SplitDivider;

// The three-part frame of a reader window: the index panel, the book in the
// centre, and the details panel or the margin beside the page. The sides
// are named by their physical place (left, right); in a right-to-left
// layout the index panel is on the right. A side panel is open (300 to 876
// wide), closed (85 wide) or, on the details side, the collapsed margin;
// the centre never gets less than 342. GUI thread only.
class BasicSplitView : public QWidget
{
    Q_OBJECT
public:
    using SplitterPair = std::pair<SplitterSizability, SplitterSizability>;

    static constexpr double closedWidth = 85;
    static constexpr double minPanelWidth = 300;
    static constexpr double maxPanelWidth = 876;
    static constexpr double minCenterPanelWidth = 342;
    static constexpr double defaultPanelWidth = 434;
    static constexpr int animationMs = 300;

    explicit BasicSplitView(QWidget *parent = nullptr);
    ~BasicSplitView() override;

    // What each divider can still do to its panel: (index side, details side).
    base::CurrentValueSubject<SplitterPair> splittersState { { SplitterSizability::none, SplitterSizability::none } };
    base::CurrentValueSubject<std::optional<double>> saveIndexPanelVisibleSize { std::nullopt };
    base::CurrentValueSubject<std::optional<double>> saveDetailsPanelVisibleSize { std::nullopt };
    base::CurrentValueSubject<std::optional<bool>> indexPanelVisible { std::nullopt };
    base::CurrentValueSubject<std::optional<bool>> detailsPanelVisible { std::nullopt };
    base::CurrentValueSubject<bool> gutterExpanded { false };

    BasicSplitViewProtocol *basicSplitViewDelegate = nullptr;
    std::shared_ptr<BookState> bookState;
    QColor tintColor;
    QColor hoverBackgroundColor;
    bool isRtoL = false;
    bool savePanelSizes = false;
    QString indexPanelTitle;

    BasicView *leftPanelOuterView() const { return m_outer[0]; }
    BasicView *rightPanelOuterView() const { return m_outer[1]; }
    BasicView *leftPanelBox() const { return m_box[0]; }
    BasicView *rightPanelBox() const { return m_box[1]; }
    BasicView *leftMovableView() const { return m_movable[0]; }
    BasicView *rightMovableView() const { return m_movable[1]; }
    BasicView *centerPanel() const { return m_center; }
    SplitDivider *divider(int index) const { return m_divider[index]; }
    DisclosureButton *gutterDisclosureButton() const { return m_gutterDisclosureButton; }

    double leftDividerPosition() const { return m_left; }
    double rightDividerPosition() const { return m_right; }
    double dividerThickness() const { return m_dividersHidden ? 0 : 3; }
    bool dividersHidden() const { return m_dividersHidden; }
    bool isAnimating() const { return m_ignoreDelegateEvents; }
    double lastIndexPanelVisibleSize() const { return m_lastIndexPanelVisibleSize; }
    double lastDetailsPanelVisibleSize() const { return m_lastDetailsPanelVisibleSize; }
    bool gutterVisible() const { return m_gutterVisible; }
    // A margin subsystem gave the split view its gutter.
    bool hasGutter() const { return m_gutter != nullptr; }
    // The dividers and the margin follow the page's darkness (a margin given
    // later too); until told, the appearance's own.
    void setSurfacesDark(bool dark);
    bool mouseOverLeft() const { return m_mouseOver[0]; }
    bool mouseOverRight() const { return m_mouseOver[1]; }
    ViewController *indexPanelViewController() const { return m_indexPanelViewController; }
    ViewController *currentDetailsPanelViewController() const { return m_currentDetailsPanelViewController; }
    ViewController *currentPresentedViewController() const { return m_currentPresentedViewController; }
    // The widths the panels have when open (their last width), or closed.
    double indexOpenWidth() const;
    double detailsOpenWidth() const;
    // Physical widths of the two sides now.
    double leftWidth() const { return m_left; }
    double rightWidth() const { return m_right; }
    QColor dividerColor() const;
    QColor dividerColorAt(int index) const;

    // Set-up by the controller; from then on a resize refits the panels.
    void loadSavedPanelWidths();
    void bindHoverAndWidthEvents();
    void setConfigured(bool configured) { m_configured = configured; }
    void setDividersHidden(bool hidden);

    std::optional<std::pair<double, double>> fittedPanelWidths(double index, double details) const;
    void updateSplitterState(double left, double right);
    QCoro::Task<> setPanelWidths(bool animate, double index, double details);
    void applyPanelWidths(double left, double right);
    void updatePanelWidths(double left, double right);
    bool needsAnimatedResize(double left, double right) const;
    QCoro::Task<> animatePanelWidths(double left, double right);
    QCoro::Task<> closeBothPanels();
    // Both panels closed but the index side kept at its open width, empty,
    // for the panel that is still coming (the page is laid out once, at the
    // width it keeps); given up when the panel comes, or by the release.
    QCoro::Task<> reserveIndexPanel();
    QCoro::Task<> releaseIndexPanelReservation();
    bool indexPanelReserved() const { return m_indexReserved; }
    QCoro::Task<> refitPanels();
    QCoro::Task<> setIndexPanelVisible(bool visible, bool animate);
    QCoro::Task<> layoutIndexPanelClosed(bool animate);
    QCoro::Task<> layoutDetailsPanelClosed(bool animate);
    QCoro::Task<> closeIndexPanelIfTooNarrow();
    void presentInCenterPanel(ViewController *controller);
    // A view kept below the presented content in the centre (the navigation bar's box).
    void setCenterBottomView(QWidget *view);
    void removeAllPanels();

    // The contents panel installs its controller here.
    QCoro::Task<> setIndexPanel(ViewController *controller, const QString &title, bool visible);

    // The details side.
    QCoro::Task<> showDetailsPanel(ViewController *controller, const QString &title, bool animate);
    QCoro::Task<> presentInDetailsPanel(ViewController *controller, const QString &title, bool animate);
    void embedDetailsPanel(ViewController *controller);
    QCoro::Task<> setDetailsPanelVisible(bool visible, bool animate);
    void collapseDetailsToGutter();
    QCoro::Task<> setGutter(MarginGutter *gutter, DisclosureButton *disclosureButton);
    // The margin goes before the split view: it is no longer driven.
    void forgetGutter(MarginGutter *gutter);
    void configureGutterDisclosureButton();
    void updateGutterDisclosureTooltip();
    QCoro::Task<> toggleGutterExpanded(QWidget *moveFocusFrom = nullptr);
    QCoro::Task<> expandGutter(bool focusDisclosureButton);
    void focusGutterDisclosureButtonSoon();

    // Resizes a panel by a step (keyboard and edge sizers). `leftDivider`:
    // the divider at the left edge of the centre, else the one at its right
    // edge; `moveLeft`: that divider moves towards the window's left edge.
    // True when a width changed.
    QCoro::Task<bool> adjustPanelWidth(bool leftDivider, bool moveLeft, double by);

    // The divider rules while it is dragged: the smallest and largest
    // coordinate of divider `index`, and whether it can be dragged at all.
    double minimumCoordinate(int index);
    double maximumCoordinate(int index);
    bool canDragDivider(int index) const;
    // Where divider `index` stands, from the split view's left edge.
    double dividerCoordinate(int index) const;
    // Whether divider `index` can still resize its panel (its side's splitter
    // state is not `none`): only then is it a splitter for a screen reader.
    bool isDividerMovable(int index) const { return m_dividerMovable[index]; }
    // While the reader's overlay covers the window the split view has no
    // accessibility role; afterwards it is a split group again.
    void setAccessibilityRolesHidden(bool hidden);
    bool accessibilityRolesHidden() const { return m_accessibilityRolesHidden; }
    // Moves divider `index` to `coordinate` within its limits (a drag step).
    void dragDivider(int index, double coordinate);

    void setMouseOver(int index, bool over);

signals:
    // Fired when a panel change (or its animation) has finished.
    void layoutChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    void setSideContent(int side, QWidget *content);
    int indexSide() const { return isRtoL ? 1 : 0; }
    int detailsSide() const { return isRtoL ? 0 : 1; }
    void tellIndexPanel(bool visible);
    void beginAnimatedResize();
    bool isGutterCurrent() const;

    BasicView *m_outer[2] {};
    BasicView *m_box[2] {};
    BasicView *m_movable[2] {};
    QPointer<QWidget> m_panelView[2];
    BasicView *m_center = nullptr;
    SplitDivider *m_divider[2] {};
    // Physical widths of the two sides.
    double m_left = closedWidth;
    double m_right = closedWidth;
    // Offset of each movable view from its outer edge (sliding in and out),
    // and its width.
    double m_edgeConstant[2] { 0, 0 };
    double m_movableWidth[2] { defaultPanelWidth, defaultPanelWidth };
    bool m_movableHidden[2] { true, true };
    bool m_dividersHidden = false;
    bool m_ignoreDelegateEvents = false;
    bool m_isUpdatingPanelWidths = false;
    bool m_configured = false;
    bool m_refitQueued = false;
    bool m_mouseOver[2] { false, false };
    bool m_dividerMovable[2] { false, false };
    bool m_accessibilityRolesHidden = false;
    bool m_gutterVisible = false;
    double m_lastIndexPanelVisibleSize = defaultPanelWidth;
    bool m_indexReserved = false;
    double m_lastDetailsPanelVisibleSize = defaultPanelWidth;
    QPointer<ViewController> m_currentPresentedViewController;
    QPointer<ViewController> m_indexPanelViewController;
    QPointer<ViewController> m_currentDetailsPanelViewController;
    MarginGutter *m_gutter = nullptr;
    std::optional<bool> m_surfacesDark;
    QPointer<DisclosureButton> m_gutterDisclosureButton;
    QPointer<QVariantAnimation> m_animation;
    // Counts the details side's requests: a close that a later request
    // overtook leaves the side to it.
    quint64 m_detailsPanelRequests = 0;
    QPointer<QWidget> m_centerBottomView;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_gutterDisclosureSubscriptions;
};

// One of the split view's two dividers: drawn in the normal or the hover
// colour, dragged with the mouse within the split view's limits.
class SplitDivider : public QWidget
{
    Q_OBJECT
public:
    SplitDivider(BasicSplitView *splitView, int index);

    // 0: the divider at the left edge of the centre, 1: the one at its right edge.
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    BasicSplitView *m_splitView;
    int m_index;
    bool m_dragging = false;
    double m_grabOffset = 0;
};

} // namespace pagemoor
