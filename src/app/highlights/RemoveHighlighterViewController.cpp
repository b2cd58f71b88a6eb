/*
 * Builds and runs a sheet that asks before one highlighter is deleted. loadView() makes the
 * widgets, viewDidLoad() styles them, starts with no highlighter through configure(nullptr) and
 * subscribes the buttons; a later configure() supplies the highlighter, shared with the delete
 * step through m_highlighter. Cancel only asks the coordinator to close the sheet, while Delete
 * takes the highlighter out of the member, closes the sheet, logs the event and then deletes. A
 * Delete press with no highlighter set does nothing.
 */
#include "app/highlights/RemoveHighlighterViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/highlights/HighlighterColors.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/views/containers/SheetLooks.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/core/TessellorError.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QFont systemFont(int points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

} // namespace

RemoveHighlighterViewController::RemoveHighlighterViewController(QObject *parent) : ViewController(parent) { }

RemoveHighlighterViewController::~RemoveHighlighterViewController() = default;

QWidget *RemoveHighlighterViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("removeHighlighterSheet"));
    m_theView->setMinimumSize(380, 170);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_imageView = new BasicImageView;
    m_imageView->setFixedSize(35, 35);
    top->addWidget(m_imageView, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    m_highlighterTitle = new QLabel;
    m_highlighterTitle->setTextFormat(Qt::PlainText);
    texts->addWidget(m_highlighterTitle);
    m_confirmationText = new QLabel;
    m_confirmationText->setTextFormat(Qt::PlainText);
    m_confirmationText->setWordWrap(true);
    m_confirmationText->setMinimumWidth(280);
    texts->addWidget(m_confirmationText);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    layout->addStretch(1);

    // Both button members are null until this call fills them in; viewDidLoad() and bindControls()
    // then use them without a null check.
    SheetLooks::addButtonRow(layout, m_cancelButton, m_deleteButton, QStringLiteral("deleteButton"));
    return m_theView;
}

void RemoveHighlighterViewController::viewDidLoad()
{
    SheetLooks::styleSheetView(m_theView);
    // The confirming button says what it does.
    SheetLooks::styleConfirmButton(m_deleteButton, tr("Delete"));
    SheetLooks::styleCancelButton(m_cancelButton, tr("Cancel"));

    configure(nullptr);
    bindControls();
    m_theView->installEventFilter(this);
}

bool RemoveHighlighterViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Shown as a sheet: its window keeps its size.
    if (watched == m_theView && event->type() == QEvent::Show) {
        QPointer<RemoveHighlighterViewController> self(this);
        // The zero timer runs on the next turn of the event loop, once the show has been handled,
        // so the size being frozen is the one the window was shown with. A view that is its own
        // window is left resizable.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_theView->window() != self->m_theView)
                self->m_theView->window()->setFixedSize(self->m_theView->window()->size());
        });
    }
    return ViewController::eventFilter(watched, event);
}

void RemoveHighlighterViewController::bindControls()
{
    // Dropping the earlier subscriptions first lets this run again without one press being
    // answered twice.
    subscriptions.clear();
    QPointer<RemoveHighlighterViewController> self(this);
    m_cancelButton->pressed.sink([self](const base::Unit &) {
        if (self && self->highlightersCoordinator)
            self->highlightersCoordinator->dismissRemoveHighlighter();
    }).store(subscriptions);
    m_deleteButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->deleteHighlighter();
    }).store(subscriptions);
}

void RemoveHighlighterViewController::deleteHighlighter()
{
    // Taking the highlighter out of the member makes a second press end at this check. The local
    // shared pointer keeps the object alive through the dismissal and the delete.
    if (!m_highlighter)
        return;
    const auto highlighter = m_highlighter;
    m_highlighter.reset();
    if (!highlightersCoordinator)
        return;
    highlightersCoordinator->dismissRemoveHighlighter();
    // Logged before the attempt, so the event counts confirmed deletes, including those that then
    // throw.
    dependency<AnalyticsClient>().log(AnalyticsEvent::highlighter_manage_delete, {});
    try {
        // Only a TessellorError stops here; other exceptions carry on to the caller. The sheet has
        // been dismissed by now, so a failure changes nothing in it.
        highlighter->deleteHighlighter();
    } catch (const tessellor::TessellorError &) {
        // A highlighter that is already gone or not the user's stays listed as the stream has it.
    }
}

void RemoveHighlighterViewController::configure(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    m_highlighter = highlighter;
    if (!highlighter) {
        m_imageView->setImage(QImage());
        m_confirmationText->setText(QString());
        m_imageView->setToolTip(QString());
        return;
    }
    // The 35 by 35 asked for here matches the fixed size loadView() gives the image view; change
    // the two together.
    m_imageView->setImage(
        HighlighterColors::highlighterSwatchImage(*highlighter, PaletteColors::sharedHighlight(), 35, 35));
    // One palette serves both labels: it starts as a copy of the question's, gets the bright text
    // colour, and is set on the title further down.
    QPalette palette = m_confirmationText->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::brightText());
    m_confirmationText->setPalette(palette);
    m_confirmationText->setFont(systemFont(13));
    // The name goes in as it is: a % in it is text, not a placeholder.
    m_confirmationText->setText(
        tr("Are you sure you want to delete \"%1\" and all of its highlights and notes?").arg(highlighter->getLabel()));
    m_highlighterTitle->setPalette(palette);
    QFont bold = systemFont(13);
    m_highlighterTitle->setFont(bold);
    m_highlighterTitle->setText(highlighter->getLabel());
    m_imageView->setToolTip(plainToolTip(HighlighterColors::highlighterDescription(*highlighter)));
}

} // namespace pagemoor
