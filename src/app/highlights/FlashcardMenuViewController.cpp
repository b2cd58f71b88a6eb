/*
 * Builds a titled, scrolling menu of text rows whose choices go out as row indexes through
 * rowSelected. setup() comes first: it fills the title strip and makes a fresh
 * StackViewController, without which update() and focusFirstRow() return at once. update() then
 * replaces the rows when the list differs from m_lastTableItems, which setup() clears so that the
 * new stack is filled even with an unchanged list.
 */
#include "app/highlights/FlashcardMenuViewController.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/views/containers/StackViewController.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QColor named(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

} // namespace

FlashcardMenuViewController::FlashcardMenuViewController(QObject *parent) : ViewController(parent) {}

FlashcardMenuViewController::~FlashcardMenuViewController() = default;

QWidget *FlashcardMenuViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("flashcardDeckMenu"));
    m_theView->setCornerRadius(6);
    m_theView->setBackgroundColor(named("PaletteAllOnes"));
    m_theView->setAcceptsFirst(false);
    auto *layout = new QVBoxLayout(m_theView);
    // The 6 above and below equals the corner radius, so the square title strip and rows stay
    // clear of the rounded corners.
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);
    m_titleView = new BasicView(m_theView);
    m_titleView->setBackgroundColor(named("PaletteDefaultBackground"));
    m_titleView->setAcceptsFirst(false);
    auto *titleLayout = new QVBoxLayout(m_titleView);
    titleLayout->setContentsMargins(16, 0, 16, 0);
    m_titleLabel = new QLabel(m_titleView);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFocusPolicy(Qt::NoFocus);
    titleLayout->addWidget(m_titleLabel);
    layout->addWidget(m_titleView);
    m_contentView = new QWidget(m_theView);
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentView, 1);
    return m_theView;
}

void FlashcardMenuViewController::setup(const std::optional<QString> &title,
                                        const std::optional<QString> &alternativeTitle,
                                        const QString &accessibilityLabel, const QString &accessibilityHelp)
{
    // Asked for first, because the title widgets and m_contentView used below are made in
    // loadView().
    view();
    if (m_contentViewController)
        m_contentViewController->deleteLater();
    m_contentViewController = new StackViewController(this);
    m_contentViewController->view();
    m_contentViewController->scrollView()->setAccessibleName(accessibilityLabel);
    m_contentViewController->scrollView()->setAccessibleDescription(accessibilityHelp);
    m_contentView->layout()->addWidget(m_contentViewController->view());
    m_contentView->show();
    // An empty string still counts as a title; only two absent values hide the strip. When both
    // are given, the title wins, and its presence also picks the colours.
    if (title || alternativeTitle) {
        m_titleView->setBackgroundColor(title ? named("PaletteAllOnes") : named("PaletteDefaultBackground"));
        m_titleView->setFixedHeight(25);
        m_titleView->show();
        m_titleLabel->setText(title.value_or(alternativeTitle.value_or(QString())));
        m_titleLabel->setFont(SystemFonts::systemFont(14));
        QPalette p = m_titleLabel->palette();
        p.setColor(QPalette::WindowText, title ? named("PaletteUnselectedButton") : QColor(0x2f, 0x2f, 0x39));
        m_titleLabel->setPalette(p);
        m_titleLabel->setAccessibleName(m_titleLabel->text());
        m_titleLabel->setAccessibleDescription(tr("heading level 1"));
    } else {
        m_titleView->setFixedHeight(0);
        m_titleView->hide();
    }
    m_lastTableItems.clear();
}

void FlashcardMenuViewController::update(const QStringList &items)
{
    if (!m_contentViewController)
        return;
    // Order counts in this comparison, so a reordered list is rebuilt and each index still fits
    // the caller's latest list.
    if (items == m_lastTableItems)
        return;
    m_lastTableItems = items;
    ++m_builds;
    m_contentViewController->removeAllItems();
    QPointer<FlashcardMenuViewController> self(this);
    for (int index = 0; index < items.size(); ++index) {
        auto *row = new SingleButtonViewController;
        row->styleAsMenuRow("flashcardDeckRow", items.at(index), items.at(index), std::nullopt, 161, 30);
        row->theButton()->setAccessibleName(items.at(index));
        row->actionContext = index;
        // Holds the menu by a guarded pointer, so a choice does nothing once the menu is gone.
        row->actionMethod = [self](const QVariant &context) {
            if (self && context.canConvert<int>())
                self->rowSelected.send(context.toInt());
        };
        QPointer<SingleButtonViewController> weakRow(row);
        // The row stores this function itself, so it refers to the row weakly; the stack is looked
        // up at the time of the call.
        row->focusMethod = [self, weakRow] {
            if (self && weakRow && self->m_contentViewController)
                self->m_contentViewController->scrollToItem(weakRow);
        };
        row->theView()->setupTrackingArea();
        row->setupSubscriptions();
        m_contentViewController->addItem(row);
    }
    // The 30 is the one passed to styleAsMenuRow() above. Four rows give 120; eight would give 240
    // and are cut to 180, the height of six, with the rest reached by scrolling.
    const int height = int(items.size()) * 30;
    m_contentView->setFixedHeight(std::min(height, 180));
    m_theView->adjustSize();
}

void FlashcardMenuViewController::focusFirstRow()
{
    if (!m_contentViewController || m_contentViewController->itemVCs().isEmpty())
        return;
    QPointer<SingleButtonViewController> first
        = qobject_cast<SingleButtonViewController *>(m_contentViewController->itemVCs().first().data());
    if (!first)
        return;
    // The wait of one turn lets a caller show the popup after this call. With the row as context,
    // Qt drops the call if the row is deleted first.
    QTimer::singleShot(0, first, [first] {
        if (!first || !first->view()->window())
            return;
        // The window is activated first, since keyboard input goes to the focus widget of the
        // active window.
        first->view()->window()->activateWindow();
        first->theButton()->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace pagemoor
