/*
 * Builds a pane of three stacked areas and swaps controllers' views in and out of them.
 * setContentVC and the free function embed share the same steps: detach what the container holds,
 * then reparent, pin and show the new view. The progress indicator is started when the view loads,
 * and neither of them stops it.
 */
#include "app/views/containers/PanelPaneViewController.h"

#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/basic/ConstraintUtils.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QVBoxLayout>

namespace pagemoor {

namespace {

void removeSubviews(QWidget *container)
{
    // The returned list is a copy, so detaching children inside the loop is fine. The widgets are
    // detached, not deleted.
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->hide();
        child->setParent(nullptr);
    }
}

void show(ViewController *controller, QWidget *container)
{
    QWidget *view = controller->view();
    view->setParent(container);
    container->show();
    // Has to follow setParent, because the pin is refused unless the container already contains
    // the view.
    ConstraintUtils::addFullViewConstraints(view, container);
    view->show();
    auto *basic = qobject_cast<BasicView *>(view);
    auto *target = qobject_cast<BasicView *>(container);
    // The container takes over the view's colour, provided both are BasicViews.
    if (basic && target)
        target->setBackgroundColor(basic->backgroundColor());
}

} // namespace

PanelPaneViewController::PanelPaneViewController(QObject *parent) : ViewController(parent)
{
}

PanelPaneViewController::~PanelPaneViewController() = default;

QWidget *PanelPaneViewController::loadView()
{
    auto *root = new BasicView;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_headerView = new BasicView(root);
    m_contentView = new BasicView(root);
    m_progressView = new BasicView(root);
    layout->addWidget(m_headerView);
    // Only the content area has a stretch factor, so it takes the spare height when visible.
    layout->addWidget(m_contentView, 1);
    layout->addWidget(m_progressView, 0, Qt::AlignCenter);
    return root;
}

void PanelPaneViewController::viewDidLoad()
{
    const QColor allOnes = PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"));
    m_headerView->setBackgroundColor(allOnes);
    m_contentView->setBackgroundColor(allOnes);
    progressIndicatorVC()->setup(m_progressView, std::nullopt, {true, true}, 1.0);
    m_headerView->hide();
    m_contentView->hide();
    m_headerView->setFixedHeight(0);
    progressIndicatorVC()->animate(true);
}

ProgressIndicatorViewController *PanelPaneViewController::progressIndicatorVC()
{
    // Made on demand and owned by this controller, so it can be asked for before the view exists.
    if (!m_progressIndicatorVC)
        m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    return m_progressIndicatorVC;
}

void PanelPaneViewController::setContentVC(ViewController *controller)
{
    // Setting the same controller again changes nothing. On a fresh pane this also covers null,
    // and the view is not even loaded.
    if (controller == m_contentVC.data())
        return;
    m_contentVC = controller;
    // The content area exists only once the view has been loaded.
    view();
    removeSubviews(m_contentView);
    if (!controller) {
        m_contentView->hide();
        return;
    }
    show(controller, m_contentView);
}

void embed(ViewController *controller, QWidget *container, bool fixHeight)
{
    if (!container)
        return;
    removeSubviews(container);
    if (!controller) {
        container->hide();
        if (fixHeight)
            container->setFixedHeight(0);
        return;
    }
    QWidget *view = controller->view();
    // The height is read before show pins the view to the container. A container 0 high would
    // otherwise shrink the view first; this way a view 120 high makes the container 120 high.
    if (fixHeight)
        container->setFixedHeight(view->height());
    show(controller, container);
}

} // namespace pagemoor
