#pragma once

#include "app/controls/buttons/LinkButton.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <QLabel>

namespace pagemoor {

class BasicView;
class FigureViewerViewController;
class LinkButton;

// The text pane of the figure viewer: the figure's title (on one line, or
// on two while the whole description still fits below them), its
// description and the link "View in Book". Its keys and its button become
// subjects; the viewer binds them. GUI thread only.
class FigureDescriptionViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr double titleBorder = 132.0;
    static constexpr double descriptionBorder = 116.0;
    static constexpr double descriptionBottomPadding = 12.0;
    static constexpr double singleLineTitleHeight = 19.0;
    static constexpr double twoLineTitleHeight = 38.0;

    explicit FigureDescriptionViewController(QObject *parent = nullptr);
    ~FigureDescriptionViewController() override;

    virtual void configure(const QString &title, const QString &description);

    base::PassthroughSubject<base::Unit> viewInBookPressed;
    base::PassthroughSubject<base::Unit> showNextFigure;
    base::PassthroughSubject<base::Unit> showPreviousFigure;
    base::PassthroughSubject<base::Unit> zoomLarger;
    base::PassthroughSubject<base::Unit> zoomSmaller;
    base::PassthroughSubject<base::Unit> equalPressed;
    base::PassthroughSubject<base::Unit> minusPressed;
    base::PassthroughSubject<base::Unit> escapePressed;
    base::PassthroughSubject<bool> downArrowPressed;
    base::PassthroughSubject<bool> leftArrowPressed;
    base::PassthroughSubject<bool> rightArrowPressed;
    base::PassthroughSubject<bool> upArrowPressed;

    QPointer<FigureViewerViewController> figureViewerVCDelegate;

    BasicView *theView() const { return m_theView; }
    QLabel *figureTitle() const { return m_figureTitle; }
    QLabel *figureDescription() const { return m_figureDescription; }
    LinkButton *viewInBookButton() const { return m_viewInBookButton; }
    QString titleText() const { return m_titleText; }
    QString descriptionText() const { return m_descriptionText; }
    // The laid-out title height and the description's distance from the top.
    double titleHeight() const { return m_titleHeight; }
    double descriptionTop() const { return m_descriptionTop; }

    // The standard layout step: the title's lines and the description's place.
    void viewWillLayout();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    virtual void bindActions();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColours();
    void placeViews();

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_figureTitle;
    QPointer<QLabel> m_figureDescription;
    QPointer<LinkButton> m_viewInBookButton;
    QString m_titleText;
    QString m_descriptionText;
    double m_titleHeight = singleLineTitleHeight;
    double m_descriptionTop = 12;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
