/*
 * Draws one tab button with its selection line and turns presses and focus into calls on the
 * strip. The widgets are made in loadView, so the accessors call view() first, and viewDidLoad
 * connects the button's signals. The strip sets the index, title and text styles before it asks
 * for a selection or a recolouring, since both redraw the button from what is stored here. A
 * book's tab also fetches a cover in a coroutine that can outlive the tab.
 */
#include "app/settings/SettingsTabViewController.h"

#include "app/controls/buttons/SmallImageAndTextButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/containers/PreferencesTabProtocol.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>

namespace pagemoor {

SettingsTabViewController::SettingsTabViewController(QObject *parent) : ViewController(parent) { }

PreferencesTabProtocol *SettingsTabViewController::preferencesTabDelegate() const
{
    // The delegate is kept as a QObject so that the weak pointer clears itself; the interface is
    // reached by a cross-cast, which gives null for a deleted delegate or one that does not
    // implement it.
    return dynamic_cast<PreferencesTabProtocol *>(m_delegate.data());
}

SmallImageAndTextButton *SettingsTabViewController::button()
{
    view();
    return m_button;
}

BasicBox *SettingsTabViewController::bottomLine()
{
    view();
    return m_bottomLine;
}

QWidget *SettingsTabViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("settingsTab"));
    root->setFixedSize(tabWidth, tabHeight);
    m_button = new SmallImageAndTextButton(root);
    m_button->setObjectName(QStringLiteral("settingsTabButton"));
    m_button->setGeometry(0, 0, tabWidth, tabHeight - 3);
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_bottomLine = new BasicBox(root);
    m_bottomLine->setObjectName(QStringLiteral("settingsTabBottomLine"));
    // The button takes the top 73 of the 76 pixels and the line the last 3, inset by 8 at both
    // ends and so 104 wide.
    m_bottomLine->setGeometry(8, tabHeight - 3, tabWidth - 16, 3);
    m_bottomLine->setAcceptsFirst(false);
    m_bottomLine->setWantsLayer(true);
    m_bottomLine->hide();
    return root;
}

void SettingsTabViewController::viewDidLoad()
{
    m_bottomLine->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteLinkText")));
    QPointer<SettingsTabViewController> self(this);
    m_subscriptions.store(m_button->pressed.sink([self](const base::Unit &) {
        if (self)
            self->pressedButton();
    }));
    m_subscriptions.store(m_button->focusChange.sink([self](const bool &focused) {
        if (self && focused && self->scrollToVisible)
            self->scrollToVisible();
    }));
}

void SettingsTabViewController::pressedButton()
{
    m_button->setBackgroundColor(Qt::transparent);
    QPointer<SettingsTabViewController> self(this);
    // The strip reacts after the button has finished its own press handling. With this as context
    // the timer is dropped if the tab is destroyed first, and tabIndex is read when it fires.
    QTimer::singleShot(0, this, [self] {
        if (PreferencesTabProtocol *delegate = self ? self->preferencesTabDelegate() : nullptr)
            delegate->handleButtonClick(self->tabIndex);
    });
    if (m_button->window()->isVisible())
        m_button->setFocus(Qt::MouseFocusReason);
    AccessibilityAnnouncer::announce(tr("Showing %1 tab").arg(m_button->bottomText().value_or(myTitle)));
}

void SettingsTabViewController::setSelected(bool selected)
{
    m_selected = selected;
    // button() loads the view, so it must come before the direct uses of m_bottomLine and m_button
    // below.
    button()->setState(selected ? BasicButton::State::on : BasicButton::State::off);
    m_bottomLine->setVisible(selected);
    m_button->setAccessibleDescription(
        (selected ? tr("Tab %1 of %2, selected") : tr("Tab %1 of %2, not selected")).arg(tabIndex + 1).arg(numberOfTabs));
    m_button->setup(m_button->baseImage(), m_button->bottomText().value_or(myTitle),
                    selected ? focusedAttrStr : nonFocusedAttrStr);
}

void SettingsTabViewController::applyColors()
{
    m_bottomLine->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteLinkText")));
    // The tab's symbol takes the title's colour; a book's cover stays as it is.
    const QImage image = m_button->isBookCover
        ? m_button->baseImage()
        : tinted(icon, PaletteColors::assetColor(QStringLiteral("PaletteBrightText")));
    m_button->setup(image, m_button->bottomText().value_or(myTitle), m_selected ? focusedAttrStr : nonFocusedAttrStr);
}

void SettingsTabViewController::showBookCover()
{
    BookViewModel *model = bookViewController ? bookViewController->bookViewModel() : nullptr;
    if (!model)
        return;
    std::shared_ptr<BookViewModel> book = model->weak_from_this().lock();
    if (!book)
        return;
    setProperty("bookId", book->id());
    QPointer<SettingsTabViewController> self(this);
    // The pointers are parameters, not captures: parameters live in the coroutine's frame, while
    // the closure is gone after this statement. The shared pointer keeps the model alive during
    // the load, and self is tested after it.
    [](QPointer<SettingsTabViewController> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        const std::optional<BookCoverItem> item = co_await book->loadCover();
        if (!self || !item || item->pngData.isEmpty())
            co_return;
        const QImage cover = QImage::fromData(item->pngData);
        if (cover.isNull())
            co_return;
        SmallImageAndTextButton *button = self->button();
        // From here applyColors leaves the picture untinted. The current text attributes are
        // passed back below, so the tab keeps its selected or unselected look.
        button->isBookCover = true;
        self->icon = cover;
        button->setup(cover, button->bottomText().value_or(self->myTitle), button->bottomAttributes());
    }(self, std::move(book));
}

} // namespace pagemoor
