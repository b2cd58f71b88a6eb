/*
 * Builds the help card's widgets in code, wires its close button and sizes its wrapped texts for a
 * given width. The widgets come from loadView, viewDidLoad adds the accessible names, and bindUI
 * subscribes to the close button. The methods that touch the widgets from outside call view()
 * first, since the members are null until the view is loaded. A press on the button ends in the
 * coordinator's dismissGutterCard; this class keeps no record of it.
 */
#include "app/drillwise/DrillwiseGutterCardViewController.h"

#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/drillwise/DrillwiseImages.h"
#include "app/help/WrappedTextHeight.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseGutterCardViewController", text);
}

// The colour arrives as a function rather than a value, so that setAppearanceColor can ask for it
// again instead of keeping one fixed colour. The label wraps, so its height depends on its width;
// fitContent settles both later.
QLabel *textField(QWidget *parent, const QString &text, const QFont &font, std::function<QColor()> colour,
                  bool tooltip)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setAppearanceColor(label, QPalette::WindowText, std::move(colour));
    if (tooltip)
        label->setToolTip(text);
    return label;
}

} // namespace

QWidget *DrillwiseGutterCardViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("drillwiseGutterCard"));
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    m_innerBox = new QWidget(root);
    m_innerBox->setObjectName(QStringLiteral("drillwiseGutterCardBox"));
    outer->addWidget(m_innerBox);
    auto *column = new QVBoxLayout(m_innerBox);
    column->setContentsMargins(16, 12, 10, 14);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *star = new BasicImageView(m_innerBox);
    star->setImage(DrillwiseImages::starFill());
    star->setFixedSize(12, 12);
    top->addWidget(star, 0, Qt::AlignVCenter);
    m_header = textField(m_innerBox, tr("POWER FEATURE"), SystemFonts::systemFont(12, QFont::Bold),
                         &PaletteColors::unselectedButton, true);
    m_header->setAccessibleDescription(tr("POWER FEATURE"));
    top->addWidget(m_header);
    top->addStretch();
    m_closeButton = new CloseButton(m_innerBox);
    m_closeButton->setObjectName(QStringLiteral("drillwiseGutterCardClose"));
    m_closeButton->setFixedSize(22, 22);
    top->addWidget(m_closeButton, 0, Qt::AlignTop);
    column->addLayout(top);
    m_description = textField(m_innerBox, tr("Prep and practice with Pagemoor Drillwise!"),
                              SystemFonts::systemFont(26, QFont::Bold), [] { return QColor(0x42, 0x5b, 0xa1); }, true);
    column->addWidget(m_description);
    // Adds one row of dot and text to the column and returns the label, which must be kept as a
    // member for fitContent to size it. The third hint passes false and so gets no tooltip.
    auto hint = [this, column](const QString &text, bool tooltip) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *dot = new BasicImageView(m_innerBox);
        dot->setFixedSize(8, 8);
        // The dot's colour is part of its image, so it is drawn again here for the current
        // appearance. The weak pointer covers a callback that comes after the dot is gone.
        onAppearance(dot, [dot = QPointer<BasicImageView>(dot)] {
            if (dot)
                dot->setImage(DrillwiseImages::circleFill(PaletteColors::brightText()));
        });
        // Level with the hint's first line.
        row->addWidget(dot, 0, Qt::AlignTop);
        row->setAlignment(dot, Qt::AlignTop);
        QLabel *label = textField(m_innerBox, text, SystemFonts::systemFont(13), &PaletteColors::brightText, tooltip);
        row->addWidget(label, 1);
        column->addLayout(row);
        return label;
    };
    m_hint1 = hint(tr("Practice questions\u2014generated right from your textbook\u2014appear as icons in the margin "
                      "as you read"),
                   true);
    m_hint2 = hint(tr("Launch questions to prep, practice and stay focused on your course material!"), true);
    m_hint3 = hint(tr("Never miss a question. Track your progress in the Drillwise Question Progress panel."), false);
    return root;
}

void DrillwiseGutterCardViewController::viewDidLoad()
{
    m_innerBox->setAccessibleName(tr("Pagemoor Drillwise Help"));
    m_closeButton->setup(tr("Close Pagemoor Drillwise Help"));
    // NoFocus keeps the button from taking keyboard focus by Tab or click, while focusRingView
    // still returns it.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
}

// Dropping the old subscriptions first lets this be called again without one press reaching
// pressClose twice.
void DrillwiseGutterCardViewController::bindUI()
{
    view();
    m_subscriptions.clear();
    QPointer<DrillwiseGutterCardViewController> self(this);
    m_closeButton->pressed.sink([self](base::Unit) {
        if (self)
            self->pressClose();
    }).store(m_subscriptions);
}

void DrillwiseGutterCardViewController::pressClose()
{
    // Only while its coordinator and the window's panels are there.
    if (drillwiseCoordinator && drillwiseCoordinator->bookPanelsCoordinator())
        drillwiseCoordinator->dismissGutterCard();
}

QWidget *DrillwiseGutterCardViewController::focusRingView()
{
    view();
    return m_closeButton;
}

// Gives each text a fixed width and the height its wrapped lines need there. For a width of 300
// the header gets 300 - 77 = 223, the heading 194 and each hint 232.
void DrillwiseGutterCardViewController::fitContent(double width)
{
    view();
    auto fit = [](QLabel *label, double available) {
        // A card narrower than an inset would give a negative width: 100 - 106 = -6 becomes 1.
        available = std::max(1.0, available);
        label->setFixedWidth(int(available));
        label->setFixedHeight(int(wrappedTextHeight(label->text(), label->font(), available)));
    };
    fit(m_header, width - headerInset);
    fit(m_description, width - headingInset);
    for (QLabel *hint : hintTextFields())
        fit(hint, width - hintInset);
    // The labels must have their sizes by now. Activating the layout takes up those new sizes, and
    // only then does adjustSize work out the card's height from them.
    view()->setFixedWidth(int(width));
    if (view()->layout())
        view()->layout()->activate();
    view()->adjustSize();
}

} // namespace pagemoor
