/*
 * Builds the help content of the figure viewer as two labels in a column: a bold header and the
 * shortcuts joined into one text.
 */
#include "app/figures/viewer/KeyboardHelpViewController.h"

#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

KeyboardHelpViewController::KeyboardHelpViewController(QObject *parent) : ViewController(parent) {}

QWidget *KeyboardHelpViewController::loadView()
{
    auto *view = new BasicView;
    view->setObjectName(QStringLiteral("figureViewerHelp"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(8);
    m_header = new QLabel(tr("Image viewer keyboard shortcuts"), view);
    m_header->setFont(SystemFonts::systemFont(15, QFont::Bold));
    m_header->setAccessibleName(m_header->text());
    const QStringList lines {
        tr("= zooms in, - zooms out"),
        tr("The arrow keys move around a magnified image"),
        tr("The wheel zooms; a sideways swipe goes to the next or previous figure"),
        tr("Return or Space shows the figure in the book"),
        tr("Escape closes the viewer"),
    };
    // One label holds all the lines, split by newlines, so assistive tools get the list as a
    // single text through its accessible name.
    m_description = new QLabel(lines.join(QLatin1Char('\n')), view);
    m_description->setFont(SystemFonts::systemFont(13));
    m_description->setAccessibleName(m_description->text());
    layout->addWidget(m_header);
    layout->addWidget(m_description);
    // The view takes the size its labels need before it is handed out, so a caller can read that
    // size straight away.
    view->adjustSize();
    return view;
}

} // namespace pagemoor
