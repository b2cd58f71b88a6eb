/*
 * Asks a two-choice question in a window-modal sheet and returns at once; the answer arrives later
 * through one of two callbacks. askVerticalQuestion fills a controller, hands it to a new sheet
 * and records that sheet on the parent window. A button click makes the controller emit endSheet,
 * which the sheet passes to end(); closing the sheet or replacing it leads there too. end() acts
 * only once per sheet and runs the OK callback for okResponse and the cancel callback for every
 * other code.
 */
#include "app/views/AskQuestionVerticalViewController.h"

#include "app/config/LogFunction.h"
#include "app/controls/PaletteColors.h"
#include "app/views/AccessibilityAnnouncer.h"
#include "app/views/BasicView.h"
#include "app/views/EscapableWindow.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Written with alpha first, so translucent colours survive in the style sheet: black with alpha 60
// becomes "#3c000000".
QString css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

void styleButton(QPushButton *button, const QString &title, const QColor &text, const QColor &background,
                 const QColor &hover)
{
    QFont font = button->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setText(title);
    button->setToolTip(title);
    button->setFixedHeight(32);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 4px; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:focus { border: 2px solid %4; }")
                              .arg(css(text), css(background), css(hover),
                                   css(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")))));
}

// The sheet's window: Return answers OK; closing it in any other way than
// through an answer counts as an end from outside.
class VerticalQuestionSheet : public EscapableWindow
{
public:
    // Takes ownership of the controller, which must arrive without another owner. The side and
    // bottom margins leave the translucent window room for the panel's shadow; the top has none,
    // so the panel starts at the window's upper edge.
    VerticalQuestionSheet(QWidget *parent, AskQuestionVerticalViewController *controller,
                          std::function<void()> okMethod, std::function<void()> cancelMethod)
        : EscapableWindow(parent, Qt::Dialog | Qt::FramelessWindowHint), m_controller(controller),
          m_ok(std::move(okMethod)), m_cancel(std::move(cancelMethod))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowModality(Qt::WindowModal);
        setFirstClickOnlyActivates(false);
        controller->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 0, 8, 12);
        layout->addWidget(controller->view());
        QObject::connect(controller, &AskQuestionVerticalViewController::endSheet, this,
                         [this](int code) { end(code); });
    }

    // Hides and closes the sheet, then runs one callback. m_ended is set before close(), because
    // closeEvent would otherwise call back in here and report an abort on top of the real answer.
    void end(int code)
    {
        if (m_ended)
            return;
        m_ended = true;
        hide();
        // The continuation runs once the sheet is gone from the window.
        const auto ok = m_ok;
        // Local copies stay alive while they run, even if the callback destroys the sheet and its
        // members with it.
        const auto cancel = m_cancel;
        close();
        if (code == AskQuestionVerticalViewController::okResponse) {
            if (ok)
                ok();
        } else if (cancel) {
            cancel();
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Going through click() gives Return the same path as the mouse: clicked, endSheet, end().
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_controller->okButton()->click();
            return;
        }
        EscapableWindow::keyPressEvent(event);
    }

    // The base class decides first, since a refused close must leave the question open. An
    // accepted close without an answer counts as an abort and so runs the cancel callback.
    void closeEvent(QCloseEvent *event) override
    {
        EscapableWindow::closeEvent(event);
        if (event->isAccepted() && !m_ended)
            end(AskQuestionVerticalViewController::abortResponse);
    }

private:
    AskQuestionVerticalViewController *m_controller;
    std::function<void()> m_ok;
    std::function<void()> m_cancel;
    bool m_ended = false;
};

// Dynamic property of the parent window holding its current sheet. Only askVerticalQuestion sets
// it, and only to a VerticalQuestionSheet, which the static_cast there relies on.
constexpr const char *sheetProperty = "pagemoorVerticalQuestionSheet";

} // namespace

AskQuestionVerticalViewController::AskQuestionVerticalViewController(QObject *parent) : ViewController(parent)
{
}

// Room for the title plus 32 px, between 212 and 332: a title of 100 gives 212, 250 gives 282, and
// 400 is capped to 300 + 32 = 332.
int AskQuestionVerticalViewController::okButtonWidth(qreal titleWidth)
{
    if (titleWidth < 180)
        return 212;
    return int(std::min(titleWidth, 300.0) + 32);
}

QWidget *AskQuestionVerticalViewController::loadView()
{
    auto *panel = new BasicView;
    panel->setFixedWidth(300);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    m_headerLabel = new QLabel(panel);
    m_questionLabel = new QLabel(panel);
    for (QLabel *label : {m_headerLabel.data(), m_questionLabel.data()}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Markup in a title or question is shown as typed instead of being interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(label);
    }
    layout->addSpacing(6);
    m_okButton = new QPushButton(panel);
    m_cancelButton = new QPushButton(panel);
    m_cancelButton->setFixedWidth(cancelButtonWidth);
    // Return answers OK: the button presses itself while it has the focus,
    // which it takes when the sheet appears.
    m_okButton->setAutoDefault(true);
    m_okButton->setDefault(true);
    layout->addWidget(m_okButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    return panel;
}

void AskQuestionVerticalViewController::viewDidLoad()
{
    auto *panel = static_cast<BasicView *>(view());
    panel->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    panel->setCornerRadius(11);
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(10);
    panel->setGraphicsEffect(shadow);
}

// Sets texts, colours and widths, then connects the buttons. The labels and buttons are created in
// loadView, which must have run before they are touched here.
void AskQuestionVerticalViewController::populate(const QString &title, const QString &question,
                                                 const QString &trueChoice, const QString &trueTooltip,
                                                 const QString &falseChoice, const QString &falseToolTip)
{
    auto *panel = static_cast<BasicView *>(view());
    panel->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));
    const QColor textColor = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    QFont titleFont = m_headerLabel->font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    QFont questionFont = m_questionLabel->font();
    questionFont.setPixelSize(11);
    m_headerLabel->setFont(titleFont);
    m_questionLabel->setFont(questionFont);
    m_headerLabel->setText(title);
    m_questionLabel->setText(question);
    for (QLabel *label : {m_headerLabel.data(), m_questionLabel.data()}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, textColor);
        label->setPalette(palette);
    }

    styleButton(m_okButton, trueChoice, Qt::white, PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")),
                PaletteColors::assetColor(QStringLiteral("PaletteBrandSecondary")));
    // Must follow styleButton, which sets the button's title as its tooltip; an empty text here
    // leaves the button without one.
    m_okButton->setToolTip(trueTooltip);
    styleButton(m_cancelButton, falseChoice, PaletteColors::assetColor(QStringLiteral("PaletteBrighterText")),
                PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")),
                PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground")));
    m_cancelButton->setToolTip(falseToolTip);

    // Measured after styleButton has set the 13 px medium font, as the width depends on it.
    const qreal titleWidth = QFontMetricsF(m_okButton->font()).horizontalAdvance(trueChoice);
    const int okWidth = okButtonWidth(titleWidth);
    m_okButton->setFixedWidth(okWidth);
    // The 40 px are the panel's left and right margins of 20. An OK button of 212 keeps the panel
    // at 300, one of 332 widens it to 372.
    panel->setFixedWidth(std::max(300, okWidth + 40));
    setupSubscriptions();
}

// Drops the earlier connections first, so that calling populate again does not make one click emit
// endSheet twice.
void AskQuestionVerticalViewController::setupSubscriptions()
{
    for (const auto &connection : std::as_const(m_subscriptions))
        QObject::disconnect(connection);
    m_subscriptions.clear();
    m_subscriptions.append(connect(m_okButton, &QPushButton::clicked, this, [this] { emit endSheet(okResponse); }));
    m_subscriptions.append(
        connect(m_cancelButton, &QPushButton::clicked, this, [this] { emit endSheet(cancelResponse); }));
}

// Returns the sheet, which deletes itself on closing, so callers must not keep the bare pointer
// beyond that. Without a window it returns nullptr and neither callback runs. A sheet still open
// on the window is ended first, so its cancel callback runs before the new question is built.
QWidget *askVerticalQuestion(QWidget *parentWindow, const QString &title, const QString &question,
                             const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                             const QString &falseToolTip, std::function<void()> okMethod,
                             std::function<void()> cancelMethod)
{
    PM_LOG(QStringLiteral("askQuestion: ") + title + QLatin1Char(' ') + question);
    QWidget *window = parentWindow ? parentWindow->window() : nullptr;
    if (!window) {
        PM_LOG(QStringLiteral("⚠️ askVerticalQuestion: no window to attach the question to"));
        return nullptr;
    }
    // One sheet per window: a newer one ends the one before from outside.
    if (auto *previous = qobject_cast<QWidget *>(window->property(sheetProperty).value<QObject *>()))
        static_cast<VerticalQuestionSheet *>(previous)->end(AskQuestionVerticalViewController::abortResponse);

    auto *controller = new AskQuestionVerticalViewController;
    controller->populate(title, question, trueChoice, trueTooltip, falseChoice, falseToolTip);
    auto *sheet = new VerticalQuestionSheet(window, controller, std::move(okMethod), std::move(cancelMethod));
    window->setProperty(sheetProperty, QVariant::fromValue<QObject *>(sheet));
    // A replaced sheet may be destroyed after its successor was recorded; the comparison keeps it
    // from clearing the newer entry.
    QObject::connect(sheet, &QObject::destroyed, window, [window, sheet] {
        if (window->property(sheetProperty).value<QObject *>() == sheet)
            window->setProperty(sheetProperty, QVariant());
    });
    // The width must be final before centring. For a window at x = 100, 1000 wide, a 316 px sheet
    // goes to 100 + 684 / 2 = 442, level with the top of the window's content.
    sheet->adjustSize();
    const QRect frame = window->geometry();
    sheet->move(frame.x() + (frame.width() - sheet->width()) / 2, frame.y());
    sheet->show();
    sheet->activateWindow();
    controller->okButton()->setFocus(Qt::OtherFocusReason);
    AccessibilityAnnouncer::announce(title + QLatin1Char(' ') + question);
    return sheet;
}
