/*
 * Builds one history row, a text with a link beside it, and passes the link's events on as the
 * row's own. populate() may be called again on the same row: it rewrites the texts and then has
 * bindButton() replace the subscriptions. The row's number is the only thing a press reports, so
 * the receiver has to map it back to a range.
 */
#include "app/print/PrintHistoryItemViewController.h"

#include "app/controls/buttons/LinkButton.h"
#include "app/controls/text/AttributedTitle.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace pagemoor {

PrintHistoryItemViewController::PrintHistoryItemViewController(QObject *parent) : ViewController(parent) { }

PrintHistoryItemViewController::~PrintHistoryItemViewController() = default;

QLabel *PrintHistoryItemViewController::printJobTextField()
{
    // Asking for the view first makes sure loadView() has created the label; before that the
    // pointer is null.
    view();
    return m_printJobTextField;
}

LinkButton *PrintHistoryItemViewController::printButton()
{
    view();
    return m_printButton;
}

QWidget *PrintHistoryItemViewController::loadView()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("printHistoryItem"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    m_printJobTextField = new QLabel(row);
    m_printJobTextField->setObjectName(QStringLiteral("printJobTextField"));
    m_printJobTextField->setTextFormat(Qt::PlainText);
    m_printButton = new LinkButton(row);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    // The stretch of 1 gives spare width to the text, so the link keeps its own size at the row's
    // end.
    layout->addWidget(m_printJobTextField, 1);
    layout->addWidget(m_printButton);
    return row;
}

void PrintHistoryItemViewController::populate(const QString &text, int index)
{
    // The view must exist before the lines below touch the label and the button.
    view();
    m_itemNumber = index;
    m_printJobTextField->setFont(SystemFonts::system13());
    QPalette palette = m_printJobTextField->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QStringLiteral("PaletteBrighterText")));
    m_printJobTextField->setPalette(palette);
    m_printJobTextField->setText(text);
    const QString title = tr("Print");
    m_printButton->setAttributedTitle(AttributedTitle { title, PaletteColors::assetColor(QStringLiteral("PaletteLinkText")),
                                                        Qt::AlignCenter, SystemFonts::system13() });
    m_printButton->setText(title);
    m_printButton->setBackgroundColor(Qt::transparent);
    m_printButton->setToolTip(tr("Print %1 again").arg(text));
    m_printButton->setAccessibleName(title);
    // Reads back the tooltip, so it has to follow setToolTip(). For the text "12-15" both say
    // "Print 12-15 again".
    m_printButton->setAccessibleDescription(m_printButton->toolTip());
    bindButton();
}

void PrintHistoryItemViewController::bindButton()
{
    // Without this, a row populated twice would send itemSelected twice for one press.
    m_subscriptions.clear();
    QPointer<PrintHistoryItemViewController> self(this);
    m_printButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            // The number is read at the moment of the press, so it is the one from the latest
            // populate().
            if (self)
                self->itemSelected.send(self->m_itemNumber);
        })
        .store(m_subscriptions);
    m_printButton->focusChange.publisher()
        .sink([self](const bool &focused) {
            if (self)
                self->focusChange.send(focused);
        })
        .store(m_subscriptions);
}

} // namespace pagemoor
