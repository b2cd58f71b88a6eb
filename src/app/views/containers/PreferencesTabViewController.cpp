/*
 * Runs one tab of a preferences strip: a button, an optional tag after it and an underline.
 * configure stores the tab's data and prepares a selected and an unselected look; applyLayout sets
 * the widths and setSelected shows the matching look. A press does not call setSelected: it is
 * reported to the delegate through the event loop. A non-empty new-item callback also serves as
 * the mark of a new tab.
 */
#include "app/views/containers/PreferencesTabViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/PreferencesTabProtocol.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace pagemoor {

PreferencesTabViewController::PreferencesTabViewController(QObject *parent) : ViewController(parent)
{
}

BasicView *PreferencesTabViewController::theView()
{
    return static_cast<BasicView *>(view());
}

BasicButton *PreferencesTabViewController::button()
{
    view();
    return m_button;
}

BasicView *PreferencesTabViewController::tagView()
{
    view();
    return m_tagView;
}

QLabel *PreferencesTabViewController::tagTextField()
{
    view();
    return m_tagTextField;
}

BasicBox *PreferencesTabViewController::bottomLine()
{
    view();
    return m_bottomLine;
}

PreferencesTabProtocol *PreferencesTabViewController::preferencesTabDelegate() const
{
    // Gives null when there is no delegate or when it does not implement the protocol.
    return dynamic_cast<PreferencesTabProtocol *>(m_delegate.data());
}

QWidget *PreferencesTabViewController::loadView()
{
    // The button with the tag after it, the underline below the button.
    auto *root = new BasicView;
    m_button = new BasicButton(root);
    m_tagView = new BasicView(root);
    m_tagTextField = new QLabel(m_tagView);
    m_bottomLine = new BasicBox(root);
    auto *tagLayout = new QHBoxLayout(m_tagView);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->addWidget(m_tagTextField);
    auto *row = new QHBoxLayout;
    // requiredWidth adds the same trailingSpace, so the two have to change together.
    row->setContentsMargins(0, 0, int(trailingSpace), 0);
    row->setSpacing(0);
    row->addWidget(m_button);
    row->addWidget(m_tagView, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_bottomLine);
    // The stretch takes the rest of the row, so the underline keeps the button's width instead of
    // spanning the tag too.
    line->addStretch(1);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addLayout(line);
    return root;
}

void PreferencesTabViewController::viewDidLoad()
{
    theView()->setBackgroundColor(Qt::transparent);
    m_bottomLine->setWantsLayer(true);
    m_bottomLine->setFixedHeight(underlineHeight);
    m_bottomLine->setAcceptsFirst(false);
    m_bottomLine->hide();
    // Half of the height of 16, which gives the tag fully round ends.
    m_tagView->setCornerRadius(8);
    m_tagView->setFixedHeight(16);
    m_tagView->hide();
    m_tagTextField->setTextFormat(Qt::PlainText);
    m_tagTextField->setText(tr("New"));
    m_tagTextField->setAlignment(Qt::AlignCenter);
    m_tagTextField->setFont(SystemFonts::systemFont(8));
    QPalette tagText = m_tagTextField->palette();
    tagText.setColor(QPalette::WindowText, PaletteColors::qntWhite());
    m_tagTextField->setPalette(tagText);
    m_tagTextField->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleDescription(tr("tab"));
    m_button->setBackgroundColor(Qt::transparent);
    // configure loads the view before it stores the title, so these looks are provisional and
    // configure makes them again.
    makeLooks();
    // The looks are made of the palette's colours: made again, and shown, at
    // every change of the appearance.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this, [this] {
        makeLooks();
        if (m_button->isOn())
            showImage(m_focusedImage, m_focusedAttrStr);
        else
            showImage(m_nonFocusedImage, m_nonFocusedAttrStr);
    });
    setupSubscriptions();
}

void PreferencesTabViewController::setupSubscriptions()
{
    m_subscriptions.clear();
    QPointer<PreferencesTabViewController> self(this);
    m_subscriptions.store(m_button->pressed.sink([self](const base::Unit &) {
        if (!self)
            return;
        self->notifyDelegate();
        // Focus is taken only in a window that is on screen.
        if (self->m_button->window()->isVisible())
            self->m_button->setFocus(Qt::MouseFocusReason);
        AccessibilityAnnouncer::announce(tr("Showing %1 tab").arg(self->m_title));
    }));
}

// The call is queued, so the delegate runs after the press handler has finished, focus and
// announcement included. Delegate and index are read at that later moment, and nothing happens if
// the controller is gone by then.
void PreferencesTabViewController::notifyDelegate()
{
    QPointer<PreferencesTabViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (PreferencesTabProtocol *delegate = self ? self->preferencesTabDelegate() : nullptr)
                delegate->handleButtonClick(self->m_tabIndex);
        },
        Qt::QueuedConnection);
}

void PreferencesTabViewController::setTooltip(bool selected)
{
    // The index counts from 0 and the text from 1: index 0 of 3 tabs reads "Tab 1 of 3".
    m_button->setToolTip(
        selected ? tr("Tab %1 of %2, selected").arg(m_tabIndex + 1).arg(m_numberOfTabs)
                 : tr("Tab %1 of %2, not selected").arg(m_tabIndex + 1).arg(m_numberOfTabs));
}

void PreferencesTabViewController::configure(QObject *delegate, int tabIndex, int numberOfTabs,
                                             const QString &title,
                                             const std::optional<QImage> &image,
                                             std::function<void()> haveClickedNewItem,
                                             bool withBackground)
{
    // Loads the view first, since the button is used below.
    view();
    m_delegate = delegate;
    m_haveClickedNewItem = std::move(haveClickedNewItem);
    m_numberOfTabs = numberOfTabs;
    m_tabIndex = tabIndex;
    m_title = title;
    m_button->setIcon(QIcon());
    m_button->setText(title);
    m_button->setState(BasicButton::State::off);
    // A new tab titled "General" is read out as "General - New" until its callback has run;
    // setSelected then restores the plain title.
    m_button->setAccessibleName(m_haveClickedNewItem ? tr("%1 - %2").arg(title, tr("New")) : title);
    setTooltip(false);
    // A null QImage counts as no image, so m_image holds a value only when there is something to
    // tint.
    m_image = image && !image->isNull() ? image : std::nullopt;
    m_withBackground = withBackground;
    // Comes last because the looks are made from the title, image and background flag stored
    // above.
    makeLooks();
}

// Sets the background colours directly but only stores the titles and images; they reach the
// button through showImage or applyLayout.
void PreferencesTabViewController::makeLooks()
{
    if (m_withBackground)
        m_button->setBackgroundColor(PaletteColors::allOnes());
    if (m_image) {
        m_focusedImage = tinted(*m_image, PaletteColors::linkText());
        m_nonFocusedImage = tinted(*m_image, PaletteColors::unselectedButton());
    } else {
        // Drops the images of an earlier configure, so that a tab now without an image does not
        // show the old one.
        m_focusedImage.reset();
        m_nonFocusedImage.reset();
    }
    const QFont font = SystemFonts::systemFont(13, QFont::Medium);
    m_focusedAttrStr = AttributedTitle { m_title, PaletteColors::linkText(), Qt::AlignCenter, font };
    m_nonFocusedAttrStr = AttributedTitle { m_title, PaletteColors::brightText(), Qt::AlignCenter, font };
    m_bottomLine->setBackgroundColor(PaletteColors::linkText());
    m_tagView->setBackgroundColor(PaletteColors::theme6B());
}

void PreferencesTabViewController::showImage(const std::optional<QImage> &image,
                                             const AttributedTitle &title)
{
    if (m_usingIcons && image) {
        m_button->setIcon(QIcon(QPixmap::fromImage(*image)));
        // The empty title leaves the icon alone on the button.
        m_button->setAttributedTitle(
            AttributedTitle { QString(), title.color, Qt::AlignCenter, title.font });
    } else {
        m_button->setIcon(QIcon());
        m_button->setAttributedTitle(title);
    }
}

void PreferencesTabViewController::setSelected(bool selected)
{
    view();
    if (selected) {
        m_bottomLine->show();
        showImage(m_focusedImage, m_focusedAttrStr);
        m_button->setState(BasicButton::State::on);
        setTooltip(true);
        // Runs after the selected look is complete. The button is used again after the call, so
        // the callback must not delete this controller.
        if (m_haveClickedNewItem) {
            // Cleared before the call, so a callback that selects again runs it once.
            const auto clicked = std::exchange(m_haveClickedNewItem, nullptr);
            clicked();
            m_button->setAccessibleName(m_title);
        }
        return;
    }
    m_button->setState(BasicButton::State::off);
    setTooltip(false);
    m_bottomLine->hide();
    showImage(m_nonFocusedImage, m_nonFocusedAttrStr);
}

qreal PreferencesTabViewController::titleWidth() const
{
    // Both looks share text and font, so the width is the same whether the tab is selected or not.
    return QFontMetricsF(m_focusedAttrStr.font).horizontalAdvance(m_focusedAttrStr.text);
}

// Measures the tag and also fixes its view to that width, rounded up, while the unrounded width is
// returned. A tab without a callback counts as 0 and its tag view is left as it was.
qreal PreferencesTabViewController::tagWidth()
{
    if (!m_haveClickedNewItem)
        return 0;
    const qreal width = m_tagTextField->sizeHint().width() + tagPadding;
    m_tagView->setFixedWidth(int(std::ceil(width)));
    return width;
}

qreal PreferencesTabViewController::requiredWidth(bool usingIcons)
{
    view();
    const qreal tag = tagWidth();
    // For a title 60 wide and no tag this is 60 + titleBuffer + trailingSpace; with icons,
    // iconWidth stands in for the title part.
    return (usingIcons ? iconWidth : titleWidth() + titleBuffer) + tag + trailingSpace;
}

void PreferencesTabViewController::applyLayout(bool usingIcons)
{
    view();
    qreal width = 0;
    if (usingIcons) {
        // True only if both tinted images exist; otherwise showImage falls back on the title.
        m_usingIcons = m_focusedImage && m_nonFocusedImage;
        // Leaves the button blank: the icon appears with the next showImage, so setSelected
        // belongs after this call.
        m_button->setIcon(QIcon());
        m_button->setAttributedTitle(AttributedTitle { QString(), m_focusedAttrStr.color,
                                                       Qt::AlignCenter, m_focusedAttrStr.font });
        width = iconWidth;
    } else {
        m_usingIcons = false;
        m_button->setIcon(QIcon());
        // Text mode needs no such second step, because the title for the current state is set
        // right here.
        m_button->setAttributedTitle(m_button->isOn() ? m_focusedAttrStr : m_nonFocusedAttrStr);
        width = titleWidth() + titleBuffer;
    }
    // Rounded up so that the title is not cut: 61.3 becomes 62. The underline gets the same width.
    m_button->setFixedWidth(int(std::ceil(width)));
    m_bottomLine->setFixedWidth(int(std::ceil(width)));
    // setSelected clears the callback but leaves the tag showing, so the tag of a visited tab goes
    // away here.
    m_tagView->setVisible(bool(m_haveClickedNewItem));
    // Called for its effect on the tag view's width; the result is not needed.
    tagWidth();
}

} // namespace pagemoor
