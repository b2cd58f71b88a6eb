/*
 * Lays out one result tab from top to bottom: a notice line, a bar with the Expand and Collapse
 * buttons, and one area shared by the outline and the empty screen. setGroups chooses which of the
 * two fills that area, and the bar goes away with the outline. A press on either button goes to
 * the outline, whose expansion state is then read back to set what both buttons show. holdRows and
 * showRows hide and show the outline without moving the bar, and setGroups ends such a hold before
 * it does anything else.
 */
#include "app/search/SearchResultsTab.h"

#include "app/controls/buttons/DimmableButton.h"
#include "app/search/SearchScreens.h"
#include "app/search/SearchColors.h"
#include "app/style/AppearanceService.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

DimmableButton *barButton(QWidget *parent, const QString &title, const QString &name)
{
    auto *button = new DimmableButton(title, parent);
    button->setObjectName(name);
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setBackgroundColor(Qt::transparent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The outline must not be null: its object name is read at once, so that "hits" gives the tab the
// name "hitsTab". The tab makes itself the outline's parent and with that its owner.
SearchResultsTab::SearchResultsTab(SearchResultsOutline *outline, EmptyTexts empty, bool withExpandCollapse,
                                   QWidget *parent)
    : QWidget(parent)
    , m_outline(outline)
    , m_empty(std::move(empty))
    , m_withExpandCollapse(withExpandCollapse)
{
    setObjectName(outline->objectName() + QStringLiteral("Tab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("searchLimitNotice"));
    m_notice->setWordWrap(true);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setContentsMargins(8, 8, 8, 2);
    QFont noticeFont = m_notice->font();
    noticeFont.setPixelSize(13);
    m_notice->setFont(noticeFont);
    setAppearanceColor(m_notice, QPalette::WindowText, [] { return paletteColor("PaletteBrightText", "#1C1C1C"); });
    m_notice->hide();
    layout->addWidget(m_notice);
    m_bar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 4, 8, 4);
    bar->setSpacing(8);
    m_expandButton = barButton(m_bar, tr("Expand"), QStringLiteral("expandButton"));
    m_collapseButton = barButton(m_bar, tr("Collapse"), QStringLiteral("collapseButton"));
    auto *line = new QFrame(m_bar);
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(14);
    m_lineBetweenButtons = line;
    bar->addWidget(m_expandButton);
    bar->addWidget(line);
    bar->addWidget(m_collapseButton);
    bar->addStretch(1);
    layout->addWidget(m_bar);
    outline->setParent(this);
    layout->addWidget(outline, 1);
    m_noResults = new NoSearchResultsViewController(this);
    m_noResults->view()->setParent(this);
    // This view and the outline both have stretch 1. As only one of them is shown at a time, that
    // one gets all the height left under the bar.
    layout->addWidget(m_noResults->view(), 1);
    m_noResults->view()->hide();
    m_bar->setVisible(m_withExpandCollapse);

    m_expandButton->pressed.sink([this](const base::Unit &) {
        if (m_outline)
            m_outline->expandGroups();
        updateExpandCollapseButtons();
    }).store(m_subscriptions);
    m_collapseButton->pressed.sink([this](const base::Unit &) {
        if (m_outline)
            m_outline->collapseAll();
        updateExpandCollapseButtons();
    }).store(m_subscriptions);
    connect(outline, &SearchResultsOutline::expansionChanged, this, &SearchResultsTab::updateExpandCollapseButtons);
    // The button colours are read from the palette on each run, so running the update again is
    // enough to follow a change of appearance.
    onAppearance(this, [this] { updateExpandCollapseButtons(); });
}

void SearchResultsTab::setGroups(QList<SearchResultGroup> groups)
{
    // Ending the hold first also clears the outline's retained size. With that still set, an
    // outline hidden for the empty state would keep its space beside the empty screen.
    if (m_holdingRows)
        showRows();
    // Groups without entries count as nothing found: three chapters with no hits still give the
    // empty state. This has to be worked out before the list is moved into the outline below.
    bool any = false;
    for (const SearchResultGroup &group : std::as_const(groups))
        any = any || !group.entries.isEmpty();
    m_outline->setGroups(std::move(groups));
    if (!any) {
        m_noResults->configure(m_empty.header, m_empty.instructions, m_empty.tipText);
        m_outline->hide();
        m_bar->hide();
        m_noResults->view()->show();
        return;
    }
    m_noResults->view()->hide();
    m_outline->show();
    m_bar->setVisible(m_withExpandCollapse);
    updateExpandCollapseButtons();
}

void SearchResultsTab::setNotice(const QString &notice)
{
    m_notice->setText(notice);
    m_notice->setAccessibleName(notice);
    m_notice->setVisible(!notice.isEmpty());
}

void SearchResultsTab::holdRows()
{
    // An outline hidden for the empty state is not held, or showRows() would later bring it up
    // next to the empty screen. A second call changes nothing.
    if (m_holdingRows || m_outline->isHidden())
        return;
    m_holdingRows = true;
    QSizePolicy policy = m_outline->sizePolicy();
    // A layout normally gives a hidden widget no room; with this flag the outline's place stays
    // reserved.
    policy.setRetainSizeWhenHidden(true);
    m_outline->setSizePolicy(policy);
    m_outline->hide();
}

void SearchResultsTab::showRows()
{
    if (!m_holdingRows)
        return;
    m_holdingRows = false;
    // The outline is shown before its policy is reset, so at no point is it hidden without its
    // space being kept.
    m_outline->show();
    QSizePolicy policy = m_outline->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    m_outline->setSizePolicy(policy);
}

bool SearchResultsTab::showsEmptyState() const
{
    // isHidden() tells whether the view itself was hidden, so the answer is right even while the
    // whole tab is not on screen.
    return m_noResults && !m_noResults->view()->isHidden();
}

void SearchResultsTab::updateExpandCollapseButtons()
{
    if (!m_withExpandCollapse)
        return;
    const auto [expanded, collapsed] = m_outline->expansionState();
    // With neither state reported there is nothing to expand or collapse, and both buttons go,
    // with the line between them.
    const bool expandable = expanded || collapsed;
    m_expandButton->setVisible(expandable);
    m_collapseButton->setVisible(expandable);
    m_lineBetweenButtons->setVisible(expandable);
    if (!expandable)
        return;
    // Both in the link colour while they can act (the theme's lighter blue
    // stood out 3.3:1 from the panel), in the text colour while not.
    for (const auto &[button, enabled] : { std::pair { m_expandButton.data(), collapsed },
                                           std::pair { m_collapseButton.data(), expanded } }) {
        // Each button depends on the opposite state: with expanded false and collapsed true,
        // Expand can act and Collapse cannot. With both true, both can.
        button->setEnabled(enabled);
        button->setEnabledTextColor(paletteColor("PaletteLinkText", "#006C94"));
        button->setDisabledTextColor(paletteColor("PaletteBrightText", "#1C1C1C"));
        button->update();
    }
}

} // namespace pagemoor
