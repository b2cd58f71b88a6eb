/*
 * Builds a plain screen from three strings, a name, a heading and a text, which are kept until
 * loadView() turns them into widgets.
 */
#include "app/shell/windows/ScreenPlaceholderViewController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace pagemoor {

ScreenPlaceholderViewController::ScreenPlaceholderViewController(const QString &name, const QString &heading,
                                                                 const QString &text, QObject *parent)
    : ViewController(parent)
    , m_name(name)
    , m_heading(heading)
    , m_text(text)
{
}

QWidget *ScreenPlaceholderViewController::loadView()
{
    auto *view = new QWidget;
    // WindowController::currentScreenName() reads this object name, so it identifies the screen in
    // screenChanged().
    view->setObjectName(m_name);
    auto *heading = new QLabel(m_heading, view);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    heading->setFont(font);
    auto *text = new QLabel(m_text, view);
    text->setObjectName(QStringLiteral("text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(view);
    // Equal stretches above and below keep the two labels together in the vertical middle.
    layout->addStretch();
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addStretch();
    return view;
}

} // namespace pagemoor
