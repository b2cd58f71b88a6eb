/*
 * Builds a pane of two switches and a learn-more link, and keeps it in step with the coordinator.
 * loadView() assembles the widgets from the free helpers above it, updateSwitches() copies the
 * coordinator's state into them, and bindUI() routes presses to the handlers. A press handler
 * flips its switch first and then passes the new value on. The coordinator can disappear at any
 * time, so each path that uses it checks for null first.
 */
#include "app/drillwise/DrillwisePreferencesViewController.h"

#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/highlights/HighlighterColors.h"
#include "app/reader/BookState.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSettings>
#include <QToolTip>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Gives the free functions below a fixed translation context. Inside member functions of the
// Q_OBJECT class, the name tr finds the class's own static function before this one.
QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwisePreferencesViewController", text);
}

const char *const kNudgeExplanation = "A nudge shows up at the bottom of your screen whenever a question appears.";

} // namespace

DrillwiseSwitch::DrillwiseSwitch(QWidget *parent) : BasicButton(parent)
{
    // Strong focus lets the switch be reached by Tab as well as by a click; paintEvent() draws the
    // ring that shows it.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(36, 22);
    setBackgroundColor(Qt::transparent);
}

// Changes the picture and the spoken description but sends no press, so updateSwitches() can call
// it without running showSwitched() or nudgeSwitched().
void DrillwiseSwitch::setOn(bool on)
{
    m_on = on;
    setAccessibleDescription(on ? QCoreApplication::translate("DrillwisePreferencesViewController", "on")
                                : QCoreApplication::translate("DrillwisePreferencesViewController", "off"));
    update();
}

void DrillwiseSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // The image is 20 high in a widget of 22, so starting at y = 1 leaves one pixel free above and
    // below.
    painter.drawImage(QRectF(0, 1, 36, 20), HighlighterColors::toggleImage(m_on));
    if (hasFocus()) {
        painter.setPen(QPen(PaletteColors::brandPrimary(), 2));
        // The pen is 2 wide and centred on the outline. Insetting by 1 makes the ring cover 0 to 2
        // at the left edge, so none of it is clipped; radius 10 is half of the remaining height of
        // 20.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

// Both widgets are children of root, which owns them; the returned pointers are only borrowed. The
// link is not connected or hidden here: the caller does both. The margin named in the text follows
// the layout direction at the time of the call and is not updated later.
DrillwiseAbout addDrillwiseAbout(QWidget *root, QVBoxLayout *column)
{
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const QString description = rightToLeft
        ? tr("Pagemoor Drillwise embeds questions created from your textbook right into your reading experience. "
             "Look for the question icons in your left margin!")
        : tr("Pagemoor Drillwise embeds questions created from your textbook right into your reading experience. "
             "Look for the question icons in your right margin!");
    DrillwiseAbout about;
    about.description = new QLabel(description, root);
    about.description->setWordWrap(true);
    about.description->setFont(SystemFonts::systemFont(13));
    about.description->setToolTip(description);
    column->addWidget(about.description);
    about.learnMore = new BasicButton(root);
    about.learnMore->setObjectName(QStringLiteral("drillwiseLearnMore"));
    AttributedTitle link;
    link.text = tr("Learn More");
    link.color = PaletteColors::linkText();
    link.font = SystemFonts::systemFont(13);
    link.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    about.learnMore->setAttributedTitle(link);
    about.learnMore->setBackgroundColor(Qt::transparent);
    about.learnMore->setToolTip(link.text);
    about.learnMore->setAccessibleName(link.text);
    about.learnMore->setFixedHeight(22);
    about.learnMore->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(about.learnMore, 0, Qt::AlignLeft);
    return about;
}

// The title is a separate label, so it is also set as the switch's accessible name; otherwise a
// screen reader would meet a button without one. The label takes all spare width and wraps. Pass
// null for label when the caller has no need to dim or change it later.
DrillwiseSwitch *addDrillwiseSwitchRow(QWidget *root, QVBoxLayout *column, const QString &title, QLabel **label)
{
    auto *row = new QHBoxLayout;
    auto *button = new DrillwiseSwitch(root);
    button->setAccessibleName(title);
    auto *text = new QLabel(title, root);
    text->setFont(SystemFonts::systemFont(13));
    text->setWordWrap(true);
    row->addWidget(button);
    row->addWidget(text, 1);
    column->addLayout(row);
    if (label)
        *label = text;
    return button;
}

std::optional<QUrl> drillwiseLearnMoreAddress(const std::optional<QUrl> &platformPage)
{
    if (platformPage && platformPage->isValid())
        return platformPage;
    // The support site's article, where the brand names a support site.
    const QUrl site(QSettings().value(QStringLiteral("Drillwise/SupportSite")).toString());
    // An unset setting gives an empty, invalid URL and ends here with no address, as does one that
    // is not https or has no host.
    if (!site.isValid() || site.scheme() != QLatin1String("https") || site.host().isEmpty())
        return std::nullopt;
    QUrl article = site;
    // Replaces any path in the setting but keeps its host and port: a configured path of /home is
    // dropped, not extended.
    article.setPath(QStringLiteral("/hc/en-us/articles/4416580403479-Pagemoor-Drillwise-Feature-Overview-for-Students"));
    return article;
}

QWidget *DrillwisePreferencesViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("drillwisePreferences"));
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    const DrillwiseAbout about = addDrillwiseAbout(root, column);
    m_description = about.description;
    m_learnMore = about.learnMore;
    // The helper writes through a plain QLabel pointer, which a QPointer member cannot offer, so a
    // local takes the result first.
    QLabel *showLabel = nullptr;
    m_show = addDrillwiseSwitchRow(root, column, tr("Show Drillwise questions in reader"), &showLabel);
    m_showLabel = showLabel;
    m_show->setToolTip(tr("Show Drillwise questions in reader"));
    auto *line = new QFrame(root);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    m_notificationsTitle = new QLabel(tr("Notification Settings"), root);
    m_notificationsTitle->setFont(SystemFonts::systemFont(12, QFont::Bold));
    m_notificationsTitle->setToolTip(tr("Notification Settings"));
    column->addWidget(m_notificationsTitle);
    QLabel *nudgeLabel = nullptr;
    m_nudge = addDrillwiseSwitchRow(root, column, tr("Display nudge for each question"), &nudgeLabel);
    m_nudgeLabel = nudgeLabel;
    m_nudge->setToolTip(tr(kNudgeExplanation));
    m_nudgeLabel->setToolTip(tr(kNudgeExplanation));
    column->addStretch();
    return root;
}

void DrillwisePreferencesViewController::updateSwitches()
{
    // The widget members are filled only by loadView(), so the view has to exist before they are
    // used.
    view();
    DrillwiseCoordinator *coordinator = drillwiseCoordinator;
    // Without a coordinator the first switch reads on and the nudge off. With one, both conditions
    // must hold: if the book has questions but the master switch is off, show is false, the nudge
    // is drawn off and disabled, and its title is dimmed.
    bool show = true;
    if (coordinator)
        show = coordinator->hasDrillwise().value() && coordinator->masterSwitchOn();
    m_show->setOn(show);
    bool nudge = false;
    if (show && coordinator) {
        nudge = coordinator->nudgeSwitchOn();
        // Reading the state has this side effect: a nudge already waiting is cancelled once its
        // switch is found off.
        if (!nudge)
            coordinator->stopPendingNudge();
    }
    m_nudge->setOn(nudge);
    QPalette title = m_notificationsTitle->palette();
    QColor colour = PaletteColors::lightText();
    // The title is dimmed through its alpha, to the same 0.5 that a disabled switch is painted
    // with.
    colour.setAlphaF(show ? 1.0 : 0.5);
    title.setColor(QPalette::WindowText, colour);
    m_notificationsTitle->setPalette(title);
    m_nudge->setEnabled(show);
    m_nudgeLabel->setEnabled(show);
    m_learnMore->setVisible(learnMoreAddress().has_value());
    m_show->update();
    m_nudge->update();
}

// Call once for each controller. The sinks add to those already stored, so a second call would
// make one press flip a switch twice.
void DrillwisePreferencesViewController::bindUI()
{
    view();
    QPointer<DrillwisePreferencesViewController> self(this);
    m_show->pressed.sink([self](base::Unit) {
        if (self)
            self->showSwitched();
    }).store(m_subscriptions);
    m_nudge->pressed.sink([self](base::Unit) {
        if (self)
            self->nudgeSwitched();
    }).store(m_subscriptions);
    m_learnMore->pressed.sink([self](base::Unit) {
        if (!self)
            return;
        // The address is worked out at the press, so a URL assigned after bindUI() still counts.
        if (const auto address = self->learnMoreAddress())
            dependency<OpenURLClient>().open(*address);
    }).store(m_subscriptions);
}

void DrillwisePreferencesViewController::showSwitched()
{
    m_show->setOn(!m_show->isOn());
    AccessibilityAnnouncer::announce(m_show->isOn() ? tr("on") : tr("off"));
    // The coroutine takes self as a parameter because parameters are copied into its frame, while
    // captures would die with the temporary lambda at the first suspension. It runs up to the
    // co_await before showSwitched() returns.
    [](QPointer<DrillwisePreferencesViewController> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        QPointer<DrillwiseCoordinator> coordinator = self->drillwiseCoordinator;
        if (!coordinator) {
            // With no coordinator to tell, this undoes the flip: updateSwitches() then sets the
            // switch to on.
            self->updateSwitches();
            co_return;
        }
        const bool show = self->m_show->isOn();
        // Written first, so that the margin and the toolbar read the new value.
        if (coordinator->bookState())
            coordinator->bookState()->setShowDrillwiseNudgeForEachQuestion(show);
        if (BookPanelsCoordinator *panels = coordinator->bookPanelsCoordinator())
            panels->setDrillwiseShown(show);
        co_await coordinator->refresh();
        // The controller may have been destroyed during the wait. If not, the switches are redrawn
        // from the coordinator's refreshed state, which may differ from what was pressed.
        if (self)
            self->updateSwitches();
    }(this);
}

// Runs without waiting and does not call updateSwitches(), so with no coordinator the flipped
// switch simply stays as drawn until the next update.
void DrillwisePreferencesViewController::nudgeSwitched()
{
    m_nudge->setOn(!m_nudge->isOn());
    AccessibilityAnnouncer::announce(m_nudge->isOn() ? tr("on") : tr("off"));
    DrillwiseCoordinator *coordinator = drillwiseCoordinator;
    if (!coordinator)
        return;
    const bool nudge = m_nudge->isOn();
    if (!nudge)
        coordinator->hideNudge();
    if (coordinator->bookState())
        coordinator->bookState()->setShowDrillwiseInReader(nudge);
}

} // namespace pagemoor
