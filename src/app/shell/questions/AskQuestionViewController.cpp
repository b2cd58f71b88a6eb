/*
 * Builds the question panel with its picture, texts and one or two answers in a row, and ends it
 * with the code of the pressed button. configure() loads the view, fills the widgets, and lets
 * applyWidths() derive the button and panel widths from the titles. It finishes with
 * setupSubscriptions(), which routes both buttons to dismiss(); until that has run, a press has no
 * effect. dismiss() reports the code and then stops a modal session or ends a sheet, depending on
 * the mode configure() stored.
 */
#include "app/shell/questions/AskQuestionViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/shell/questions/QuestionPanelStyle.h"
#include "app/shell/sheets/ApplicationModal.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

namespace {

constexpr int imageSize = 48;
// With two short answers the panel comes out at 16 + 136 + 8 + 136 + 16 = 312.
constexpr int twoButtonEdge = 16;
constexpr int buttonGap = 8;
// With one short answer the panel comes out at 48 + 196 + 56 = 300.
constexpr int oneButtonLeading = 48;
constexpr int oneButtonTrailing = 56;

// "AppIcon": the application's icon, or a drawn book when it has none.
QImage appIcon()
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(imageSize * 2, imageSize * 2).toImage();
    // The canvas is twice the view's size, 96 by 96, and the coordinates below are in that space,
    // with the book's spine at x = 48.
    QImage image(imageSize * 2, imageSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary"), false));
    painter.drawRoundedRect(QRectF(4, 4, 88, 88), 20, 20);
    painter.setBrush(Qt::white);
    // Two open pages.
    QPainterPath left;
    left.moveTo(48, 30);
    left.cubicTo(40, 24, 28, 24, 20, 28);
    left.lineTo(20, 70);
    left.cubicTo(28, 66, 40, 66, 48, 72);
    left.closeSubpath();
    painter.drawPath(left);
    // The right page is the left one mirrored by x' = 96 - x: the spine at 48 stays where it is
    // and the outer edge at 20 moves to 76.
    painter.drawPath(QTransform(-1, 0, 0, 1, 96, 0).map(left));
    return image;
}

} // namespace

AskQuestionViewController::AskQuestionViewController(QObject *parent) : ViewController(parent) { }

AskQuestionViewController::~AskQuestionViewController() = default;

BasicView *AskQuestionViewController::theView()
{
    view();
    return m_theView;
}

BasicImageView *AskQuestionViewController::appImage()
{
    view();
    return m_appImage;
}

QLabel *AskQuestionViewController::headerLabel()
{
    view();
    return m_headerLabel;
}

QLabel *AskQuestionViewController::questionLabel()
{
    view();
    return m_questionLabel;
}

BasicButton *AskQuestionViewController::cancelButton()
{
    view();
    return m_cancelButton;
}

BasicButton *AskQuestionViewController::okButton()
{
    view();
    return m_okButton;
}

int AskQuestionViewController::twoButtonWidth(qreal widerTitleWidth)
{
    // Both branches meet at the limit: 119 and 120 both give 136. Above it the button follows the
    // title, so 200 gives 216, until the cap makes 250 and anything wider 266.
    if (widerTitleWidth < 120)
        return 136;
    return int(std::min(widerTitleWidth, 250.0) + 16);
}

int AskQuestionViewController::oneButtonWidth(qreal titleWidth)
{
    // A lone button has a higher minimum than a pair but the same cap: 100 gives 196, 200 gives
    // 216 and 400 gives 266.
    if (titleWidth < 180)
        return 196;
    return int(std::min(titleWidth, 250.0) + 16);
}

QWidget *AskQuestionViewController::loadView()
{
    // The root leaves room around the panel for its shadow.
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("questionRoot"));
    m_theView = new BasicView(root);
    m_theView->setObjectName(QStringLiteral("questionPanel"));
    auto *outer = new QVBoxLayout(root);
    const int margin = QuestionPanelStyle::shadowMargin;
    outer->setContentsMargins(margin, 0, margin, margin);
    outer->addWidget(m_theView);

    m_appImage = new BasicImageView(m_theView);
    m_appImage->setFixedSize(imageSize, imageSize);
    // The image view has no size of its own to ask for.
    m_appImage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_headerLabel = new QLabel(m_theView);
    m_headerLabel->setObjectName(QStringLiteral("questionTitle"));
    m_questionLabel = new QLabel(m_theView);
    m_questionLabel->setObjectName(QStringLiteral("questionText"));
    m_cancelButton = new BasicButton(m_theView);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = new BasicButton(m_theView);
    m_okButton->setObjectName(QStringLiteral("okButton"));

    auto *panel = new QVBoxLayout(m_theView);
    // There are no side margins here, because the texts and the button row each bring their own.
    // That lets applyWidths() move the buttons without shifting the texts.
    panel->setContentsMargins(0, 20, 0, 18);
    panel->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(twoButtonEdge, 0, twoButtonEdge, 0);
    texts->setSpacing(6);
    texts->addWidget(m_appImage, 0, Qt::AlignHCenter);
    texts->addWidget(m_headerLabel);
    texts->addWidget(m_questionLabel);
    panel->addLayout(texts);
    panel->addSpacing(8);
    // The row is kept in a member since its margins change with the number of answers; the panel's
    // layout owns it once it is added.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(buttonGap);
    m_buttonRow->addWidget(m_cancelButton);
    m_buttonRow->addWidget(m_okButton);
    panel->addLayout(m_buttonRow);
    return root;
}

void AskQuestionViewController::viewDidLoad()
{
    QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
    // The root view is watched for its Show event, which is what leads to viewWillAppear().
    view()->installEventFilter(this);
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this,
            &AskQuestionViewController::appearanceChanged);
}

void AskQuestionViewController::appearanceChanged()
{
    QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
    if (m_reconfigure)
        m_reconfigure();
}

void AskQuestionViewController::configure(bool appModal, const QString &title,
                                          const QString &question, const QString &trueChoice,
                                          const QString &trueTooltip, const QString &falseChoice,
                                          const QString &falseToolTip, const QImage &overrideImage)
{
    view();
    m_reconfigure = [=, this] {
        configure(appModal, title, question, trueChoice, trueTooltip, falseChoice, falseToolTip,
                  overrideImage);
    };
    // Kept for dismiss(), which must end the panel in the same way as it was put up.
    m_appModal = appModal;
    m_theView->setBackgroundColor(
        PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));
    QuestionPanelStyle::setLabelText(m_headerLabel, title, true);
    QuestionPanelStyle::setLabelText(m_questionLabel, question, false);

    QuestionPanelStyle::applyOkLook(m_okButton, trueChoice);
    m_okButton->setToolTip(trueTooltip);
    // The second answer's label alone decides the layout; a tool-tip passed with an empty label is
    // ignored.
    const bool twoButtons = !falseChoice.isEmpty();
    if (twoButtons) {
        QuestionPanelStyle::applyCancelLook(m_cancelButton, falseChoice);
        m_cancelButton->setToolTip(falseToolTip);
        m_cancelButton->show();
    } else {
        // A hidden widget takes no room in a box layout, so neither Cancel's width nor the gap
        // beside it counts in the row.
        m_cancelButton->hide();
    }
    // Must come after the looks are applied, because it measures the titles on the buttons.
    applyWidths(twoButtons);

    m_appImage->setImage(overrideImage.isNull() ? appIcon() : overrideImage);
    m_appImage->setAccessibleName(QString());
    if (appModal)
        QuestionPanelStyle::removePanelShadow(m_theView);
    m_theView->setAccessibleName(title);
    m_theView->setAccessibleDescription(question);
    view()->setWindowTitle(title);
    setupSubscriptions();
}

void AskQuestionViewController::applyWidths(bool twoButtons)
{
    using QuestionPanelStyle::titleWidth;
    if (twoButtons) {
        // Both buttons take the width the wider title needs. Titles of 80 and 150 give 166 each,
        // which puts OK 166 + 16 + 8 = 190 from the leading edge and makes the panel 190 + 166 +
        // 16 = 372 wide.
        const int width
            = twoButtonWidth(std::max(titleWidth(m_okButton), titleWidth(m_cancelButton)));
        m_cancelButtonWidth = width;
        m_okButtonWidth = width;
        m_okButtonLeading = m_cancelButtonWidth + twoButtonEdge + buttonGap;
        m_okButtonTrailing = twoButtonEdge;
        m_cancelButton->setFixedWidth(width);
        // The row starts at the panel's edge distance and not at m_okButtonLeading, since Cancel
        // and the gap fill the space before OK.
        m_buttonRow->setContentsMargins(twoButtonEdge, 0, m_okButtonTrailing, 0);
    } else {
        m_okButtonWidth = oneButtonWidth(titleWidth(m_okButton));
        m_okButtonLeading = oneButtonLeading;
        m_okButtonTrailing = oneButtonTrailing;
        // Here OK is the first visible item, so its leading distance is the row's margin itself.
        m_buttonRow->setContentsMargins(m_okButtonLeading, 0, m_okButtonTrailing, 0);
    }
    m_okButton->setFixedWidth(m_okButtonWidth);
    // The panel is as wide as the buttons and their distances make it.
    m_theView->setFixedWidth(m_okButtonLeading + m_okButtonWidth + m_okButtonTrailing);
    // The texts get the panel's width less their two side margins, 300 - 32 = 268 for one short
    // answer, so the panel's width has to be fixed before this.
    QuestionPanelStyle::fitToContent(view(), { m_headerLabel, m_questionLabel },
                                     m_theView->width() - 2 * twoButtonEdge);
}

void AskQuestionViewController::setupSubscriptions()
{
    view();
    // Replaces the subscriptions of an earlier configure() call instead of adding to them.
    m_subscriptions.clear();
    QPointer<AskQuestionViewController> self(this);
    m_subscriptions.push_back(m_okButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->dismiss(ModalResponse::confirm);
    }));
    m_subscriptions.push_back(m_cancelButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->dismiss(ModalResponse::cancel);
    }));
}

void AskQuestionViewController::dismiss(int returnCode)
{
    // Directly connected slots run here, before the panel is taken down, so they must leave the
    // controller and its view alive for the lines below.
    emit answered(returnCode);
    QWidget *window = view()->window();
    if (m_appModal) {
        // The modal session is stopped only if it belongs to this window; otherwise the answer
        // would end another window's session. The window is hidden in either case.
        if (ApplicationModal::modalWindow() == window)
            ApplicationModal::stopModal(returnCode);
        window->hide();
    } else {
        WindowSheets::endSheet(window, returnCode);
    }
}

bool AskQuestionViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Show)
        viewWillAppear();
    return ViewController::eventFilter(watched, event);
}

void AskQuestionViewController::viewWillAppear()
{
    QWidget *window = view()->window();
    // A view shown as its own top-level widget is not activated here, but OK still gets the focus.
    if (window != view())
        window->activateWindow();
    m_okButton->setFocus(Qt::OtherFocusReason);
}

} // namespace pagemoor
