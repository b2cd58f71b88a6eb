/*
 * Builds and runs the sheet that adds a highlighter or edits one: a row of colour swatches, a name
 * field and a public switch over Cancel and Save. Loading builds and styles the controls,
 * bindControls() connects them, and configure() picks the mode: with a highlighter it shows that
 * one's values, without one it proposes a colour not yet used. Swatch presses and typing meet in
 * updateSaveButtonState(), and save() writes to the highlighter or hands the values to the
 * coordinator. Swatches and `colors` share their indexes, and m_selectedButton holds one of them
 * or nothing.
 */
#include "app/highlights/AddHighlighterViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/controls/images/KitImages.h"
#include "app/controls/text/BasicTextField.h"
#include "app/highlights/HighlighterColors.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlightersViewController.h"
#include "app/views/containers/SheetLooks.h"
#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/core/TessellorError.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QFont systemFont(qreal points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// One call serves different widgets: a label draws its text with WindowText, a text field with
// Text and a button with ButtonText.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

AddHighlighterViewController::AddHighlighterViewController(QObject *parent) : ViewController(parent) { }

AddHighlighterViewController::~AddHighlighterViewController()
{
    // Cut before the members go, so that a late signal from the name field finds no half-destroyed
    // controller.
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

QWidget *AddHighlighterViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("addHighlighterSheet"));
    m_theView->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);

    m_titleLabel = new QLabel;
    m_titleLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_titleLabel);
    m_colorsGroupBoxTop = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(m_colorsGroupBoxTop);

    m_colorsGroupBox = new QFrame;
    m_colorsGroupBox->setObjectName(QStringLiteral("colorsGroupBox"));
    auto *swatches = new QHBoxLayout(m_colorsGroupBox);
    swatches->setContentsMargins(0, 0, 0, 0);
    swatches->setSpacing(8);
    // One swatch per entry of `colors`, in the same order, so that an index is good for both.
    // Object names count from 1: index 0 is colorButton1.
    for (int i = 0; i < int(colors.size()); ++i) {
        auto *button = new BasicButton;
        button->setObjectName(QStringLiteral("colorButton%1").arg(i + 1));
        button->setFixedSize(30, 30);
        button->setIconSize(QSize(26, 26));
        swatches->addWidget(button);
        m_colorButtons.append(button);
    }
    swatches->addStretch(1);
    layout->addWidget(m_colorsGroupBox);

    m_highlighterNameLabel = new QLabel;
    m_highlighterNameLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_highlighterNameLabel);
    m_highlightNameTextField = new BasicTextField;
    m_highlightNameTextField->setObjectName(QStringLiteral("highlightNameTextField"));
    // The field takes no more characters than a highlighter's label may have, so save() has no
    // longer name to pass on.
    m_highlightNameTextField->setMaxLength(tessellor::QNHighlighter::maxLabelLength);
    m_highlightNameTextField->setMinimumHeight(28);
    layout->addWidget(m_highlightNameTextField);

    m_publicCheckBox = new CheckmarkButton;
    m_publicCheckBox->setObjectName(QStringLiteral("publicCheckBox"));
    layout->addWidget(m_publicCheckBox, 0, Qt::AlignLeft);
    m_privateLabel = new QLabel;
    m_privateLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_privateLabel);
    layout->addStretch(1);

    SheetLooks::addButtonRow(layout, m_cancelButton, m_saveButton, QStringLiteral("saveButton"));
    return m_theView;
}

void AddHighlighterViewController::viewDidLoad()
{
    SheetLooks::styleSheetView(m_theView);

    m_titleLabel->setText(tr("Add New Highlighter"));
    m_titleLabel->setFont(systemFont(15));
    setTextColor(m_titleLabel, PaletteColors::brightText());

    styleSaveButton(m_highlighter ? tr("Save") : tr("Add"));

    SheetLooks::styleCancelButton(m_cancelButton, tr("Cancel"));

    m_publicCheckBox->setText(tr("Public"));
    m_publicCheckBox->setToolTip(tr("Public"));
    m_publicCheckBox->setMinimumSize(120, 24);
    m_publicCheckBox->setFont(systemFont(13));
    m_publicCheckBox->baseImage = HighlighterColors::sharingIcon();
    m_publicCheckBox->appearanceDidChange();
    m_publicCheckBox->setBackgroundColor(Qt::transparent);

    m_highlighterNameLabel->setText(tr("Highlighter name"));
    m_highlighterNameLabel->setFont(systemFont(12, true));
    setTextColor(m_highlighterNameLabel, PaletteColors::lightText());

    m_highlightNameTextField->setTextColor(PaletteColors::brighterText());
    QPalette fieldPalette = m_highlightNameTextField->palette();
    fieldPalette.setColor(QPalette::Base, PaletteColors::allOnes());
    m_highlightNameTextField->setPalette(fieldPalette);

    m_publicCheckBox->setIsOn(false);
    updatePrivateLabel();

    m_highlightNameTextField->setAccessibleName(tr("Highlighter name"));
    m_highlightNameTextField->setText(QString());
    m_highlightNameTextField->setFont(systemFont(13));
    m_colorsGroupBox->setAccessibleName(tr("Highlighter color"));
    m_saveButton->setEnabled(false);

    m_theView->installEventFilter(this);
}

bool AddHighlighterViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView && event->type() == QEvent::Show) {
        QPointer<AddHighlighterViewController> self(this);
        // A filter sees the Show event before the view has handled it. The zero timer puts
        // viewDidAppear() off to a later turn of the event loop, when the window can be sized and
        // given the focus.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->viewDidAppear();
        });
    }
    return ViewController::eventFilter(watched, event);
}

void AddHighlighterViewController::styleSaveButton(const QString &title)
{
    SheetLooks::styleConfirmButton(m_saveButton, title);
}

void AddHighlighterViewController::setColorsGroupBoxTop(int top)
{
    // The title above takes its own height when shown; the spacer makes up the rest.
    const int titleHeight = m_titleLabel && !m_titleLabel->isHidden() ? m_titleLabel->sizeHint().height() : 0;
    // Equal to the layout's top margin in loadView(), so the two must change together. With a top
    // of 60 and a title 20 high the spacer gets 60 - 16 - 20 = 24; a top below 36 gives 0, not a
    // negative height.
    const int margin = 16;
    m_colorsGroupBoxTop->changeSize(0, std::max(0, top - margin - titleHeight), QSizePolicy::Minimum,
                                    QSizePolicy::Fixed);
    m_colorsGroupBoxTop->setGeometry(m_colorsGroupBoxTop->geometry());
    // A spacer's new size counts only once its layout is invalidated.
    if (m_theView && m_theView->layout())
        m_theView->layout()->invalidate();
    // The requested value is kept on the view as a property, and colorsGroupBoxTop() returns that,
    // not a measured position.
    m_theView->setProperty("colorsGroupBoxTop", top);
}

int AddHighlighterViewController::colorsGroupBoxTop() const
{
    return m_theView ? m_theView->property("colorsGroupBoxTop").toInt() : 0;
}

void AddHighlighterViewController::viewDidAppear()
{
    // Fixes the surrounding window at the size it has on appearing. A view that is itself the
    // window is left alone.
    if (QWidget *window = m_theView->window(); window != m_theView)
        window->setFixedSize(window->size());
    // Must come before focusFirstControl(), which chooses by whether Save is enabled.
    updateSaveButtonState();
    focusFirstControl();
}

void AddHighlighterViewController::focusFirstControl()
{
    QWidget *window = m_theView->window();
    if (window == m_theView && !m_theView->isVisible())
        return;
    window->activateWindow();
    // With a name and a colour in place the sheet can be confirmed at once; otherwise the user
    // starts in the name field.
    if (m_saveButton->isEnabled())
        m_saveButton->setFocus(Qt::OtherFocusReason);
    else
        m_highlightNameTextField->setFocus(Qt::OtherFocusReason);
}

void AddHighlighterViewController::updateSaveButtonState()
{
    // Asks has_value() and not the index itself, as 0 is a valid choice, the first colour.
    m_saveButton->setEnabled(!m_highlightNameTextField->text().isEmpty() && m_selectedButton.has_value());
}

void AddHighlighterViewController::bindControls()
{
    // Earlier bindings go first, so that binding twice does not make one press act twice.
    subscriptions.clear();
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    QPointer<AddHighlighterViewController> self(this);
    m_publicCheckBox->pressed.sink([self](const base::Unit &) {
        if (self)
            self->updatePrivateLabel();
    }).store(subscriptions);
    m_cancelButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->cancel();
    }).store(subscriptions);
    m_saveButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->save();
    }).store(subscriptions);
    // textEdited comes only from the user's editing, not from setText(), so the names filled in by
    // selectColor() and configure() do not count as edited.
    m_connections << QObject::connect(m_highlightNameTextField, &QLineEdit::textEdited, this, [this] {
        userEditedName = true;
        updateSaveButtonState();
    });
    m_highlightNameTextField->overrideEscapeHandling = true;
    m_connections << QObject::connect(m_highlightNameTextField, &BasicTextField::editCanceled, this, [this] {
        if (highlightersCoordinator)
            highlightersCoordinator->dismissAddHighlighter();
        updateSaveButtonState();
    });
    for (int i = 0; i < int(m_colorButtons.size()); ++i) {
        m_colorButtons[i]->pressed.sink([self, i](const base::Unit &) {
            if (self)
                self->selectColor(i);
        }).store(subscriptions);
    }
}

void AddHighlighterViewController::cancel()
{
    if (highlightersCoordinator)
        highlightersCoordinator->dismissAddHighlighter();
}

void AddHighlighterViewController::updateColorButton(int index)
{
    if (index < 0 || index >= int(m_colorButtons.size()) || index >= int(colors.size()))
        return;
    BasicButton *button = m_colorButtons[index];
    const auto color = colors[size_t(index)];
    const QColor fill = HighlighterColors::highlighterColor(color);
    const QColor outline = HighlighterColors::highlighterDarkColor(color);
    // An empty selection equals no index, so a swatch is then drawn unselected.
    const bool selected = m_selectedButton == index;
    button->setIsOn(selected);
    button->setProperty("accessibilityValue", selected ? 1 : 0);

    QImage image = KitImages::canvas(26, 26, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring has a radius of 12 and the disc below one of 10, so a gap shows between them.
    if (selected) {
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(1, 1, 24, 24));
    }
    painter.setPen(Qt::NoPen);
    // Two discs make the rim: 20 wide in the dark colour, then 18 wide in the fill, which leaves 1
    // all round.
    painter.setBrush(outline);
    painter.drawEllipse(QRectF(3, 3, 20, 20));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(4, 4, 18, 18));
    painter.end();
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->update();
}

void AddHighlighterViewController::selectColor(int index)
{
    // The selection is cleared before the old swatch is redrawn, because updateColorButton() reads
    // it to decide on the ring. Choosing the selected colour again leaves it selected; an index
    // out of range leaves none, which disables Save.
    if (m_selectedButton) {
        const int previous = *m_selectedButton;
        m_selectedButton.reset();
        updateColorButton(previous);
    }
    if (index >= 0 && index < int(m_colorButtons.size()) && index < int(colors.size())) {
        m_selectedButton = index;
        updateColorButton(index);
        // A default name follows the colour until the user types one, and does not replace the
        // name of a highlighter being edited.
        if (!userEditedName && !m_highlighter)
            m_highlightNameTextField->setText(HighlighterColors::defaultHighlighterName(colors[size_t(index)]));
    }
    updateSaveButtonState();
}

void AddHighlighterViewController::configureNameField()
{
    m_highlightNameTextField->setPlaceholderText(tr("Highlighter name"));
    QPalette palette = m_highlightNameTextField->palette();
    palette.setColor(QPalette::PlaceholderText, PaletteColors::unselectedButton());
    m_highlightNameTextField->setPalette(palette);
    for (int i = 0; i < int(m_colorButtons.size()) && i < int(colors.size()); ++i) {
        const auto color = colors[size_t(i)];
        BasicButton *button = m_colorButtons[i];
        const QString name = HighlighterColors::defaultHighlighterName(color);
        button->setAccessibleName(name);
        button->setProperty("accessibilityRole", QStringLiteral("radio button"));
        button->setToolTip(QCoreApplication::translate("HighlighterColors", "%1 %2 Highlighter %3")
                               .arg(HighlighterColors::colorName(color), QString(), name));
        updateColorButton(i);
    }
}

void AddHighlighterViewController::updatePrivateLabel()
{
    m_privateLabel->setText(m_publicCheckBox->isOn()
                                ? tr("Public highlighters can be seen by everyone who follows you.")
                                : tr("Private Highlighters can only be seen by you."));
    m_privateLabel->setFont(systemFont(13));
    setTextColor(m_privateLabel, PaletteColors::brighterText());
}

// Needs the loaded view, as it fills the controls directly. It can be called again: the typed name
// and the edited flag are dropped first.
void AddHighlighterViewController::configure(const std::shared_ptr<tessellor::QNHighlighter> &highlighter,
                                             const QList<std::shared_ptr<tessellor::QNHighlighter>> &existingHighlighters)
{
    // Has to be false before selectColor() runs below, or the default name would not be filled in.
    userEditedName = false;
    m_highlightNameTextField->setText(QString());
    m_highlighter = highlighter;
    if (highlighter) {
        m_highlightNameTextField->setText(highlighter->getLabel());
        m_publicCheckBox->setIsOn(highlighter->isShared());
        const QColor current = colorFromHex(highlighter->getHexColor());
        for (int i = 0; i < int(colors.size()); ++i) {
            if (HighlighterColors::highlighterColor(colors[size_t(i)]) == current) {
                if (m_selectedButton) {
                    const int previous = *m_selectedButton;
                    m_selectedButton.reset();
                    updateColorButton(previous);
                }
                m_selectedButton = i;
                updateColorButton(i);
                break;
            }
        }
        updateSaveButtonState();
        styleSaveButton(tr("Save"));
        updatePrivateLabel();
        return;
    }

    QStringList labels;
    QStringList hexes;
    for (const auto &existing : existingHighlighters) {
        if (!existing)
            continue;
        labels << existing->getLabel();
        // Both sides of the later comparison go through hexString(), so that two spellings of one
        // colour match.
        hexes << hexString(colorFromHex(existing->getHexColor()));
    }
    bool chosen = false;
    for (int i = 0; i < int(colors.size()); ++i) {
        const auto color = colors[size_t(i)];
        // A colour is free only when neither its default name nor its value is in use. A
        // highlighter recoloured from the first colour to the second but still under the first's
        // default name rules out both.
        if (labels.contains(HighlighterColors::defaultHighlighterName(color))
            || hexes.contains(hexString(HighlighterColors::highlighterColor(color))))
            continue;
        selectColor(i);
        chosen = true;
        break;
    }
    // With every colour ruled out the first is selected, but the default name this may fill in is
    // cleared again. Save stays disabled until the user types a name.
    if (!chosen) {
        selectColor(0);
        m_highlightNameTextField->setText(QString());
    }
    styleSaveButton(tr("Add"));
    updateSaveButtonState();
    updatePrivateLabel();
}

void AddHighlighterViewController::save()
{
    // Repeats the conditions that enable Save and also checks the index against both lists, as
    // `colors` is indexed with it below.
    if (!m_selectedButton || *m_selectedButton < 0 || *m_selectedButton >= int(m_colorButtons.size())
        || *m_selectedButton >= int(colors.size()) || m_highlightNameTextField->text().isEmpty())
        return;
    const QString name = m_highlightNameTextField->text();
    const auto color = colors[size_t(*m_selectedButton)];
    if (!m_highlighter) {
        if (highlightersCoordinator)
            highlightersCoordinator->createHighlighter(color, name, m_publicCheckBox->isOn());
        return;
    }
    if (!highlightersCoordinator)
        return;
    // Local copies, so that the steps after dismissAddHighlighter() do not depend on this
    // controller or its members.
    const bool shared = m_publicCheckBox->isOn();
    const auto highlighter = m_highlighter;
    QPointer<HighlightersCoordinator> coordinator = highlightersCoordinator;
    try {
        highlighter->setColor(color);
        // Only a real change of name is logged and written.
        if (highlighter->getLabel() != name) {
            dependency<AnalyticsClient>().log(AnalyticsEvent::highlighter_edit_name,
                                              { { QStringLiteral("fqid"), coordinator->isbn },
                                                { QStringLiteral("name"), name } });
            highlighter->setLabel(name);
        }
    } catch (const tessellor::TessellorError &) {
        // The framework refused (a followed or deleted highlighter): the sheet stays as it is.
        return;
    }
    coordinator->dismissAddHighlighter();
    // Checked again: the pointer turns null if the dismissal destroyed the coordinator.
    if (coordinator)
        coordinator->manageHighlightersVC()->reloadRows();
    // Sharing is changed last and only when it differs. It has its own try block, so a refusal
    // here leaves the colour and the name as saved.
    if (shared != highlighter->isShared()) {
        try {
            highlighter->setShared(shared);
        } catch (const tessellor::TessellorError &) {
        }
    }
}

} // namespace pagemoor
