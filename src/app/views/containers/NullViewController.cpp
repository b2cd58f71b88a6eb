/*
 * Shows a single word-wrapped label in a view that is built on first use. The label pointer is
 * null until loadView has run, which is why nullLabel calls view() before returning it.
 */
#include "app/views/containers/NullViewController.h"

#include "app/views/basic/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

NullViewController::NullViewController(QObject *parent) : ViewController(parent) { }

BasicView *NullViewController::theView()
{
    return static_cast<BasicView *>(view());
}

QLabel *NullViewController::nullLabel()
{
    view();
    return m_label;
}

QWidget *NullViewController::loadView()
{
    auto *root = new BasicView;
    m_label = new QLabel(root);
    auto *layout = new QVBoxLayout(root);
    layout->addWidget(m_label);
    return root;
}

void NullViewController::viewDidLoad()
{
    theView()->setBackgroundColor(Qt::transparent);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // Text that looks like markup, such as <b>, is shown literally.
    m_label->setTextFormat(Qt::PlainText);
}

} // namespace pagemoor
