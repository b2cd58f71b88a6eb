/*
 * Builds one row of the highlighter list and opens the sheet that adds or edits a highlighter.
 * configure writes straight into the widgets that loadView creates, so the view has to be loaded
 * first. It stores the coordinator, the presenter and the list, fills the buttons, and ties their
 * presses to editHighlighter and deleteHighlighter, which hand the work to the coordinator. The
 * row's sinks share one subscription set, emptied at the start of the next configure.
 * openHighlighterSheet is a free function that the list panel also calls, with a null highlighter,
 * to create one.
 */
#include "app/highlights/ManageHighlighterItemViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/highlights/AddHighlighterViewController.h"
#include "app/highlights/HighlighterColors.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/shell/errors/PresenterProtocol.h"
#include "app/style/ColorHex.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/annotations/QNHighlighter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QFont systemFont(qreal points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

PresenterProtocol *livingPresenter(PresenterProtocol *presenter, const QPointer<QObject> &owner)
{
    if (presenter && dynamic_cast<QObject *>(presenter) && !owner)
        return nullptr;
    return presenter;
}

} // namespace

// A null highlighter means "create" and a non-null one means "edit"; the spoken announcement below
// is chosen by the same test. Without a coordinator nothing happens.
void openHighlighterSheet(HighlightersCoordinator *coordinator, PresenterProtocol *presenter,
                          const std::shared_ptr<tessellor::QNHighlighter> &highlighter,
                          const QList<std::shared_ptr<tessellor::QNHighlighter>> &existing)
{
    if (!coordinator)
        return;
    auto *current = coordinator->addHighlighterViewController();
    // A sheet the coordinator still holds but that is neither presented nor in a window does not
    // block a new one; it goes on to the dismissal below.
    if (current && (HighlightersCoordinator::isPresented(current) || HighlightersCoordinator::isInWindow(current)))
        return;
    coordinator->dismissAddHighlighter();
    coordinator->setPresenterDelegate(presenter);
    AddHighlighterViewController *sheet = coordinator->makeAddHighlighterViewController();
    sheet->highlightersCoordinator = coordinator;
    sheet->userEditedName = false;
    sheet->bindControls();
    sheet->configureNameField();
    // The coordinator has to hold the new sheet, since the check at the top asks it for the
    // current one. Without this a second press could not see that a sheet is already up.
    coordinator->setAddHighlighterViewController(sheet);
    if (HighlightersCoordinator::isPresented(sheet) || HighlightersCoordinator::isInWindow(sheet))
        return;
    sheet->titleLabel()->setHidden(true);
    sheet->setColorsGroupBoxTop(27);
    AccessibilityAnnouncer::announce(highlighter
                                         ? QCoreApplication::translate("ManageHighlighters", "Edit highlighter panel active")
                                         : QCoreApplication::translate("ManageHighlighters", "Create highlighter panel active"));
    // The sheet gets its highlighter and the existing ones before it is presented, so it is
    // already filled in when it appears.
    sheet->configure(highlighter, existing);
    if (presenter)
        presenter->present(sheet);
}

ManageHighlighterItemViewController::ManageHighlighterItemViewController(QObject *parent) : ViewController(parent)
{
}

ManageHighlighterItemViewController::~ManageHighlighterItemViewController() = default;

PresenterProtocol *ManageHighlighterItemViewController::presenterDelegate() const
{
    return livingPresenter(m_presenterDelegate, m_presenterOwner);
}

// The root stacks the inner row above the bottom line. In the inner row the title button has
// stretch 1 and takes the spare width, while the delete button keeps the fixed width that
// configure measures for its text.
QWidget *ManageHighlighterItemViewController::loadView()
{
    m_theView = new BasicView;
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_innerView = new BasicView;
    auto *inner = new QHBoxLayout(m_innerView);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    m_titleButton = new ButtonWithImageSpace;
    m_titleButton->setObjectName(QStringLiteral("titleButton"));
    m_titleButton->setIconSize(QSize(28, 28));
    m_titleButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_titleButton->setMinimumHeight(34);
    inner->addWidget(m_titleButton, 1);
    m_deleteButton = new BasicButton;
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    inner->addWidget(m_deleteButton);
    layout->addWidget(m_innerView);
    m_bottomLine = new QFrame;
    m_bottomLine->setFrameShape(QFrame::NoFrame);
    m_bottomLine->setAutoFillBackground(true);
    layout->addWidget(m_bottomLine);
    return m_theView;
}

void ManageHighlighterItemViewController::viewDidLoad()
{
    onAppearance(m_theView, [this] { applyColours(); });
}

// Runs both from the appearance callback and from configure, so it depends on nothing but the
// loaded widgets and, when there is one, the highlighter.
void ManageHighlighterItemViewController::applyColours()
{
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    ButtonWithImageSpace *title = m_titleButton;
    title->textColor = PaletteColors::brightText();
    title->mouseOffTextColor = PaletteColors::brightText();
    title->mouseOverTextColor = PaletteColors::brightText();
    title->mouseOffTextColorSaved = PaletteColors::brightText();
    title->setBackgroundColor(PaletteColors::defaultBackground());
    title->mouseOffBackgroundColor = PaletteColors::defaultBackground();
    title->mouseOffBackgroundColorSaved = PaletteColors::defaultBackground();
    title->mouseOverBackgroundColor = PaletteColors::defaultBackground();
    title->disabledTextColor = PaletteColors::unselectedButton();
    // The appearance callback can come before configure has set a highlighter; there is no swatch
    // to draw then and the image is left as it is.
    if (highlighter) {
        // Drawn at 28 by 28 to match the icon size set in loadView, so the button does not have to
        // scale it. It is drawn again here because it depends on the current shared highlight
        // colour.
        const QImage swatch
            = HighlighterColors::highlighterSwatchImage(*highlighter, PaletteColors::sharedHighlight(), 28, 28);
        title->setBaseImage(ImageAndTint { swatch, std::nullopt });
        title->mouseOffImage = swatch;
    }
    QFont linkFont = systemFont(13);
    linkFont.setUnderline(true);
    const QString deleteText = QCoreApplication::translate("ManageHighlighters", "Delete");
    m_deleteButton->setAttributedTitle(AttributedTitle { deleteText, PaletteColors::linkText(), Qt::AlignRight, linkFont });
    // Comes last, once the text colour, background and image fields above hold their new values.
    title->applyMouseOffStyle();
}

void ManageHighlighterItemViewController::configure(
    const std::shared_ptr<tessellor::QNHighlighter> &highlighter, HighlightersCoordinator *coordinator,
    PresenterProtocol *presenter, const QList<std::shared_ptr<tessellor::QNHighlighter>> &existing, int row)
{
    // Drops the sinks of an earlier configure. Without this, a row configured twice would run
    // editHighlighter twice for one press.
    subscriptions.clear();
    m_theView->setBorderWidth(0);
    // The inner row is 45 high and the line below adds 1, so a list of three rows takes 3 * 46 =
    // 138.
    m_innerView->setFixedHeight(rowHeight);
    m_deleteButton->setHidden(false);
    m_bottomLine->setHidden(false);

    highlightersCoordinator = coordinator;
    this->highlighter = highlighter;
    existingHighlighters = existing;
    tableRow = row;
    m_presenterDelegate = presenter;
    // A presenter that is also a QObject is tracked through a QPointer, which turns null when that
    // object is destroyed. For a presenter that is no QObject the cast gives null from the start.
    m_presenterOwner = dynamic_cast<QObject *>(presenter);
    // With no highlighter the stored fields are updated but no press or focus sink is attached, so
    // the buttons lead nowhere.
    if (!highlighter)
        return;

    const QString label = highlighter->getLabel();
    const QString description = HighlighterColors::highlighterDescription(*highlighter);
    const QString rowText = QCoreApplication::translate("ManageHighlighters", "%1, activate to manage").arg(description);

    ButtonWithImageSpace *title = m_titleButton;
    title->setText(label);
    title->setFont(systemFont(13));
    title->maxRows = 1;
    title->centered = false;
    title->trailing = false;
    title->imageHugsTitle = true;
    title->horizontalBorder = 0;
    title->imageSpacing = 10;
    title->imageColor.reset();
    title->mouseOverImageColor.reset();
    title->circleOnMouseOver = false;
    title->isBigButton = false;
    title->setToolTip(plainToolTip(rowText));
    title->setAccessibleDescription(rowText == label ? QString() : rowText);
    title->setAccessibleName(rowText);
    title->setEnabled(true);
    // The sinks hold a QPointer rather than this, so a press that arrives after the row is gone
    // does nothing.
    QPointer<ManageHighlighterItemViewController> self(this);
    title->pressed.sink([self](const base::Unit &) {
        if (self)
            self->editHighlighter();
    }).store(subscriptions);

    // Its colours, the swatch's among them, as the appearance has them now.
    applyColours();
    QFont linkFont = systemFont(13);
    linkFont.setUnderline(true);
    const QString deleteText = QCoreApplication::translate("ManageHighlighters", "Delete");
    // The button is as wide as its underlined text plus 5, measured with the same font that
    // applyColours gives the title. Change the two together or the text may be cut off.
    m_deleteButton->setFixedWidth(QFontMetrics(linkFont).horizontalAdvance(deleteText) + 5);
    // The last highlighter in the list cannot be deleted: with one entry the link is disabled,
    // with two it is enabled. The count is the one passed to this call, so a changed list needs a
    // new configure.
    m_deleteButton->setEnabled(existing.size() >= 2);
    // The delete sink keeps its own shared pointer, so it still targets the highlighter of this
    // call even if the public highlighter field is reassigned later.
    const auto captured = highlighter;
    m_deleteButton->pressed.sink([self, captured](const base::Unit &) {
        if (self)
            self->deleteHighlighter(captured);
    }).store(subscriptions);
    const QString deleteDescription
        = QCoreApplication::translate("ManageHighlighters", "Delete %1").arg(description);
    m_deleteButton->setToolTip(plainToolTip(deleteDescription));
    m_deleteButton->setAccessibleName(deleteDescription);

    QPalette linePalette = m_bottomLine->palette();
    linePalette.setColor(QPalette::Window, colorFromHex(QStringLiteral("#DADADA")));
    m_bottomLine->setPalette(linePalette);
    m_bottomLine->setFixedHeight(1);

    // Has to follow the clear at the top, because the focus sinks go into the same set and would
    // otherwise be dropped with the old ones.
    bindFocus();
}

void ManageHighlighterItemViewController::bindFocus()
{
    QPointer<ManageHighlighterItemViewController> self(this);
    // Losing focus is ignored. tableRow is read when the focus arrives, not when the sink is made,
    // so the index sent is the row's current one.
    auto report = [self](bool focused) {
        if (focused && self)
            self->focusMe.send(self->tableRow);
    };
    m_titleButton->focusChange.sink(report).store(subscriptions);
    m_deleteButton->focusChange.sink(report).store(subscriptions);
}

void ManageHighlighterItemViewController::editHighlighter()
{
    // The enabled check also covers direct calls that do not come from a press. The coordinator is
    // a QPointer and may have gone null since configure.
    if (!m_titleButton->isEnabled() || !highlightersCoordinator)
        return;
    openHighlighterSheet(highlightersCoordinator, presenterDelegate(), highlighter, existingHighlighters);
}

void ManageHighlighterItemViewController::deleteHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &target)
{
    // Repeats the rule of configure for direct calls: while the link is disabled, as in a list of
    // one, no removal is started.
    if (!m_deleteButton->isEnabled() || !highlightersCoordinator)
        return;
    highlightersCoordinator->removeHighlighter(target, presenterDelegate());
}

} // namespace pagemoor
