/*
 * Builds a transparent root with one content view filling it, and puts a single controller's view
 * into that content view at a given size. loadView() makes the two nested views and viewDidLoad()
 * gives them their radius and shadow. setContentVC() asks for the view first, then sizes, masks
 * and refills the content view.
 */
#include "app/views/containers/RoundWrapperViewController.h"

#include "app/views/basic/BasicView.h"
#include "app/views/basic/ConstraintUtils.h"

#include <QGraphicsDropShadowEffect>
#include <QPainterPath>
#include <QRegion>

namespace pagemoor {

RoundWrapperViewController::RoundWrapperViewController(QObject *parent) : ViewController(parent)
{
}

QWidget *RoundWrapperViewController::loadView()
{
    auto *root = new BasicView;
    m_contentView = new BasicView(root);
    ConstraintUtils::addFullViewConstraints(m_contentView, root);
    return root;
}

void RoundWrapperViewController::viewDidLoad()
{
    auto *root = static_cast<BasicView *>(view());
    m_contentView->setCornerRadius(4);
    for (BasicView *area : {root, m_contentView.data()}) {
        area->setBackgroundColor(Qt::transparent);
        area->setBorderColor(Qt::transparent);
    }
    auto *shadow = new QGraphicsDropShadowEffect(root);
    shadow->setColor(QColor(0, 0, 0, qRound(0.2 * 255)));
    // Qt's y axis points down: the shadow falls below, as (4, -4) does on a
    // bottom-up screen.
    shadow->setOffset(4, 4);
    shadow->setBlurRadius(4);
    root->setGraphicsEffect(shadow);
}

void RoundWrapperViewController::setContentVC(ViewController *controller, int width, int height)
{
    // With no controller held, a null argument ends here too.
    if (controller == m_contentVC.data())
        return;
    if (!controller) {
        m_contentVC = nullptr;
        return;
    }
    m_contentVC = controller;
    // A controller wrapped before may still be a child, because replacing it does not remove it
    // from the children.
    if (!hasChild(controller))
        addChildViewController(controller);
    view();
    m_contentView->setFixedSize(width, height);
    view()->setFixedSize(width, height);
    // The rounded corners clip the wrapped view as well.
    QPainterPath rounded;
    // A widget mask does not follow later resizes, so it is computed from the same width and
    // height as the fixed size above.
    rounded.addRoundedRect(QRectF(0, 0, width, height), m_contentView->cornerRadius(), m_contentView->cornerRadius());
    m_contentView->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    const QList<QWidget *> old = m_contentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : old) {
        child->hide();
        // Detaching does not delete: the earlier view lives on and can be wrapped again.
        child->setParent(nullptr);
    }
    QWidget *content = controller->view();
    content->setParent(m_contentView);
    ConstraintUtils::addFullViewConstraints(content, m_contentView);
    content->setGeometry(QRect(QPoint(0, 0), m_contentView->size()));
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    content->show();
}

} // namespace pagemoor
