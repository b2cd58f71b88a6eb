/*
 * Presents the lists of a RotorHandler in a popup and moves the focus to the item a person picks.
 * The shortcut set up by install() creates a new popup each time, which deletes itself on closing.
 * Changing the tab or the filter text runs reload(), which queries the handler again and selects
 * the first row; that selection in turn triggers the announcement. Row n of m_list always belongs
 * to entry n of m_items, and choose() relies on this.
 */
#include "app/views/accessibility/RotorPopup.h"

#include "app/style/RotorItemProtocol.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

namespace pagemoor {

namespace {
QString rotorTitle(const RotorHandler::Rotor &rotor)
{
    switch (rotor.kind) {
    case RotorHandler::Kind::heading: return RotorPopup::tr("Headings");
    case RotorHandler::Kind::textField: return RotorPopup::tr("Text Fields");
    case RotorHandler::Kind::link: return RotorPopup::tr("Links");
    case RotorHandler::Kind::custom: return rotor.label;
    case RotorHandler::Kind::landmark: return RotorPopup::tr("Landmarks");
    }
    return {};
}
} // namespace

RotorPopup::RotorPopup(RotorHandler *handler, QWidget *window)
    : QWidget(window, Qt::Popup)
    , m_handler(handler)
    , m_tabs(new QTabBar(this))
    , m_filter(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(tr("Navigation lists"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setAccessibleName(tr("Filter"));
    // The tabs are added before the signals are connected, because the first tab becomes current
    // at once and would start a reload() too early. The call at the end fills the list once, with
    // the announcement already connected.
    for (const auto &rotor : handler->customRotors())
        m_tabs->addTab(rotorTitle(rotor));
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { reload(); });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { reload(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { announceCurrent(); });
    connect(m_list, &QListWidget::itemActivated, this, [this] { choose(); });
    m_filter->installEventFilter(this);
    m_list->installEventFilter(this);
    resize(360, 320);
    reload();
}

void RotorPopup::install(RotorHandler *handler, QWidget *window)
{
    if (!handler || !window)
        return;
    // One shortcut per window: installing again hands it to the new handler
    // (two shortcuts for one key would both stay silent as ambiguous).
    static const QString name = QStringLiteral("rotorPopupShortcut");
    delete window->findChild<QShortcut *>(name, Qt::FindDirectChildrenOnly);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U), window);
    shortcut->setObjectName(name);
    // The shortcut belongs to the window and can outlive the handler, so the handler is held
    // weakly and checked at each activation.
    QPointer<RotorHandler> guard(handler);
    QObject::connect(shortcut, &QShortcut::activated, window, [guard, window] {
        if (!guard || guard->customRotors().empty())
            return;
        auto *popup = new RotorPopup(guard, window);
        popup->move(window->mapToGlobal(QPoint(40, 40)));
        popup->show();
        popup->m_filter->setFocus();
        AccessibilityAnnouncer::announce(rotorTitle(guard->customRotors().front()));
    });
}

void RotorPopup::setRotorIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}

int RotorPopup::rotorIndex() const
{
    return m_tabs->currentIndex();
}

void RotorPopup::reload()
{
    m_list->clear();
    m_items.clear();
    if (!m_handler)
        return;
    const auto &rotors = m_handler->customRotors();
    const int index = m_tabs->currentIndex();
    // The tabs were built when the popup opened, so the index is checked against the handler's
    // present rotors.
    if (index < 0 || index >= int(rotors.size()))
        return;
    for (QWidget *item : m_handler->items(rotors.at(index), m_filter->text())) {
        QString label = RotorHandler::labelOf(item);
        if (label.isEmpty())
            label = tr("Unlabelled");
        m_list->addItem(label);
        m_items.append(item);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void RotorPopup::announceCurrent()
{
    if (QListWidgetItem *item = m_list->currentItem())
        AccessibilityAnnouncer::announce(item->text());
}

void RotorPopup::choose()
{
    const int row = m_list->currentRow();
    // A listed view may have been destroyed while the popup was open. Its pointer is then null,
    // and the popup stays open without choosing.
    if (!m_handler || row < 0 || row >= m_items.size() || !m_items.at(row))
        return;
    QWidget *item = m_items.at(row);
    QObject *target = item;
    // An adopter may name another object to receive the focus; if it returns null, the view itself
    // is used.
    if (auto *adopter = dynamic_cast<RotorItemProtocol *>(item); adopter && adopter->rotorTargetElement())
        target = adopter->rotorTargetElement();
    emit itemChosen(target);
    // The popup closes first so that it no longer holds the keyboard when the target gets the
    // focus. A target that is no widget is only reported through itemChosen.
    close();
    if (auto *widget = qobject_cast<QWidget *>(target))
        widget->setFocus(Qt::OtherFocusReason);
}

// Watches both the filter field and the list, so the lists can be walked while typing. Left and
// Right therefore don't move the text cursor, and Return is consumed here before the list could
// activate the item a second time.
bool RotorPopup::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_tabs->count() > 0) {
            // Going left adds count - 1 instead of subtracting 1, which keeps the remainder from
            // turning negative. With 5 tabs, left from 0 gives 4 % 5 = 4, and from 3 gives 7 % 5 =
            // 2.
            const int step = key->key() == Qt::Key_Right ? 1 : m_tabs->count() - 1;
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + step) % m_tabs->count());
            AccessibilityAnnouncer::announce(m_tabs->tabText(m_tabs->currentIndex()));
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_list->count() > 0) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            // Unlike the tabs, rows stop at the ends; there the row doesn't change, so nothing is
            // announced again.
            m_list->setCurrentRow(std::clamp(m_list->currentRow() + step, 0, m_list->count() - 1));
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

} // namespace pagemoor
