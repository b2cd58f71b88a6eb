/*
 * Shows a single wrapped text label at the top of an otherwise empty view. loadView() creates the
 * label, and theStringTextField() loads the view before handing it out, since the pointer is null
 * until then.
 */
#include "app/views/containers/SingleStringViewController.h"

#include "app/views/basic/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

SingleStringViewController::SingleStringViewController(QObject *parent) : ViewController(parent) { }

BasicView *SingleStringViewController::theView()
{
    return static_cast<BasicView *>(view());
}

QLabel *SingleStringViewController::theStringTextField()
{
    view();
    return m_label;
}

QWidget *SingleStringViewController::loadView()
{
    auto *root = new BasicView;
    m_label = new QLabel(root);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(inset, inset, inset, 0);
    layout->addWidget(m_label);
    // The stretch takes the height left under the label and keeps the text at the top.
    layout->addStretch(1);
    return root;
}

void SingleStringViewController::viewDidLoad()
{
    m_label->setWordWrap(true);
    // Markup in a message is shown literally: "<b>" appears as three characters.
    m_label->setTextFormat(Qt::PlainText);
}

} // namespace pagemoor
