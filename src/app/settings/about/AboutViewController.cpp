/*
 * Builds the labels and links of the About window, fills them and turns a press into an opened
 * page. populate() stores the view model and the coordinator, binds the buttons and takes over the
 * link titles. A press goes to the view model as an index path, comes back as an option and ends
 * in a call to the coordinator. Links start disabled; a coroutine then asks for the addresses one
 * after another and enables the links that have a page. One index stands for the same link in the
 * buttons, the items, the link states and the options.
 */
#include "app/settings/about/AboutViewController.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/BundleInfo.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/settings/about/AboutCoordinator.h"
#include "app/settings/about/AboutViewModel.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/ShellResources.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QColor textColor()
{
    return PaletteColors::assetColor(QStringLiteral("PaletteBrighterText"));
}

// The colour is copied into the label's palette, so a change of appearance shows only after
// another call.
void styleLine(QLabel *label, const QFont &font)
{
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    // Plain text keeps markup characters in a name or notice from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor());
    label->setPalette(palette);
}

// Decides whether a policy link is enabled. The address must parse strictly, name a host and use
// http or https in either case of letters; a mailto or file address, or one without a scheme,
// leaves the link as plain text.
bool isWebAddress(const std::optional<QString> &address)
{
    if (!address || address->isEmpty())
        return false;
    const QUrl url(*address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

AboutViewController::AboutViewController(QObject *parent) : ViewController(parent) { }

AboutViewController::~AboutViewController()
{
    QObject::disconnect(m_appearanceConnection);
}

// Each accessor calls view() before it reads the pointer, because the widgets exist only once
// loadView() has made them.
#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *AboutViewController::name()                                                                                  \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(BasicImageView, appIcon)
PAGEMOOR_OUTLET(QLabel, appNameTextField)
PAGEMOOR_OUTLET(QLabel, appVersion)
PAGEMOOR_OUTLET(QLabel, tessellorVersion)
PAGEMOOR_OUTLET(QLabel, copyRight)
#undef PAGEMOOR_OUTLET

AboutViewModel *AboutViewController::aboutViewModel() const
{
    return m_aboutViewModel;
}

AboutCoordinator *AboutViewController::aboutVCDelegate() const
{
    return m_aboutVCDelegate;
}

// The list keeps its four positions even if a button has been destroyed; that entry is then null.
QList<LinkButton *> AboutViewController::linkButtons()
{
    view();
    QList<LinkButton *> buttons;
    for (const auto &button : std::as_const(m_buttons))
        buttons << button.data();
    return buttons;
}

QWidget *AboutViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("aboutView"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->setSpacing(6);
    m_appIcon = new BasicImageView(m_theView);
    m_appIcon->setObjectName(QStringLiteral("appIcon"));
    m_appIcon->setFixedSize(96, 96);
    layout->addWidget(m_appIcon, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    // Creates a label, stores it in the given member and adds it to the layout, so the order of
    // the calls below is the order on screen.
    const auto line = [&](QPointer<QLabel> &label, const char *name) {
        label = new QLabel(m_theView);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label);
    };
    line(m_appNameTextField, "appNameTextField");
    line(m_appVersion, "appVersion");
    line(m_tessellorVersion, "tessellorVersion");
    line(m_copyRight, "copyRight");
    layout->addSpacing(14);
    // This order must match AboutOptions and the view model's items, since the position in
    // m_buttons is what a press reports. m_linked grows in step, which keeps its index valid
    // wherever a button exists.
    for (const char *name : { "tosButton", "privacyButton", "cookiesButton", "acknowledgementsButton" }) {
        auto *button = new LinkButton(m_theView);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedHeight(24);
        button->setMinimumWidth(220);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        m_buttons << button;
        m_linked << false;
    }
    layout->addStretch(1);
    return m_theView;
}

// Sets what does not depend on populate(). No items have been taken from a view model at the first
// load, so configureButtons() returns at once and the links get their titles later.
void AboutViewController::viewDidLoad()
{
    applyColors();
    m_appVersion->setText(AppCoordinator::applicationVersionLine());
    const BundleInfo bundle = BundleInfo::main();
    m_copyRight->setText(bundle.copyright.value_or(tr("Copyright © the Pagemoor developers")));
    m_appIcon->setVisible(true);
    // A picture of the brand, not something to read out.
    m_appIcon->setAccessibleName(QString());
    m_appIcon->setAccessibleDescription(QString());
    configureButtons();
    // The link colours sit inside the attributed titles, so each link is set again with its
    // remembered state; the addresses are not asked for anew.
    m_appearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged,
                                     this, [this](bool) {
                                         applyColors();
                                         for (int i = 0; i < m_buttons.size(); ++i)
                                             setLink(i, m_linked.value(i));
                                     });
}

void AboutViewController::applyColors()
{
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    styleLine(m_appNameTextField, SystemFonts::systemFont(20, QFont::Bold));
    for (QLabel *label : { m_appVersion.data(), m_tessellorVersion.data(), m_copyRight.data() })
        styleLine(label, SystemFonts::system14());
}

// The order matters. view() creates the labels written to below, the coordinator is stored before
// configureButtons() because the link check reads its acknowledgements path, and bindButtons()
// precedes bindViewModel() because it clears the subscriptions both of them use.
void AboutViewController::populate(AboutViewModel *aboutViewModel, AboutCoordinator *delegate,
                                   const QString &appName, const QString &tessellorVersion, const QString &logoName)
{
    view();
    m_aboutViewModel = aboutViewModel;
    m_aboutVCDelegate = delegate;
    m_appName = appName;
    m_tessellorVersion->setText(tr("Tessellor Version %1").arg(tessellorVersion));
    m_appNameTextField->setText(appName);
    m_appIcon->setImage(ShellResources::namedImage(logoName, 96).toImage());
    m_appIcon->setVisible(true);
    configureButtons();
    bindButtons();
    bindViewModel();
}

// Puts titles and details on the buttons, disables every link and starts a new check of the
// addresses. With fewer items than buttons only the first ones are filled.
void AboutViewController::configureButtons()
{
    if (m_aboutItems.isEmpty())
        return;
    for (int i = 0; i < m_buttons.size() && i < m_aboutItems.size(); ++i) {
        LinkButton *button = m_buttons.at(i);
        const AboutItem &item = m_aboutItems.at(i);
        button->setToolTip(item.detail);
        button->setAccessibleName(item.detail);
        button->setAccessibleDescription(QString());
        button->setText(item.title);
        setLink(i, false);
    }
    // Raising the number first makes a check that is still waiting out of date, so it stops when
    // it resumes. linksReady() is false from here until the new check has finished. The task is
    // not awaited; the links change as the answers arrive.
    setLinkTitles(++m_linkGeneration);
}

// Switches one link between an underlined, enabled title in the link colour and a plain, disabled
// one in the text colour. The state is remembered for the next change of appearance. An index
// without a button is ignored.
void AboutViewController::setLink(int index, bool linked)
{
    LinkButton *button = m_buttons.value(index);
    if (!button)
        return;
    m_linked[index] = linked;
    QFont font = SystemFonts::systemFont(16, QFont::Bold);
    font.setUnderline(linked);
    AttributedTitle title;
    title.text = m_aboutItems.value(index).title;
    title.font = font;
    title.color = linked ? PaletteColors::assetColor(QStringLiteral("PaletteLinkText")) : textColor();
    button->setAttributedTitle(title);
    // Nothing to open: the title stays, the button takes no press.
    button->setEnabled(linked);
    button->update();
}

// Asks for the three policy addresses in turn, then tests the acknowledgements file. For example,
// if only the privacy address is missing, links 0 and 2 are enabled, link 1 stays disabled and
// link 3 depends on the file.
QCoro::Task<> AboutViewController::setLinkTitles(int generation)
{
    QPointer<AboutViewController> self(this);
    const LocationsClient locations = dependency<LocationsClient>();
    const LocationsClient::Operation getters[] = { locations.getTermsOfServiceUrl, locations.getPrivacyPolicyUrl,
                                                   locations.getCookiesUrl };
    for (int i = 0; i < 3; ++i) {
        LocationsClient::Result request = getters[i]();
        const std::optional<QString> address = co_await request;
        // During the wait the controller may be deleted or a newer check started. Either way this
        // run must stop before it touches a button, or it would overwrite newer states with old
        // answers.
        if (!self || self->m_linkGeneration != generation)
            co_return;
        self->setLink(i, isWebAddress(address));
    }
    // There is no wait after the last test of self, so it can be used directly from here on.
    const QString acknowledgements = self->m_aboutVCDelegate ? self->m_aboutVCDelegate->acknowledgementsPath : QString();
    self->setLink(3, !acknowledgements.isEmpty() && QFileInfo(acknowledgements).isFile());
    // Set only after all four links, so linksReady() does not turn true halfway through a check.
    self->m_linksSetGeneration = generation;
}

// Clears the old bindings first, so that a second populate() does not make one press count twice.
// This also drops the view model's binding, which bindViewModel() then makes again.
void AboutViewController::bindButtons()
{
    m_subscriptions.clear();
    QPointer<AboutViewController> self(this);
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons.at(i)
            ->pressed.publisher()
            .sink([self, i](const base::Unit &) {
                // The third button sends section 1, item 2; the model publishes cookiePolicy and
                // open() calls openCookiePolicy().
                if (self && self->m_aboutViewModel)
                    self->m_aboutViewModel->tableItemSelected = IndexPath { 1, i };
            })
            .store(m_subscriptions);
    }
}

void AboutViewController::bindViewModel()
{
    if (!m_aboutViewModel)
        return;
    QPointer<AboutViewController> self(this);
    // The published option starts out empty, so only a real choice reaches open().
    m_subscriptions.store(m_aboutViewModel->aboutItemSelected.sink([self](const std::optional<AboutOptions> &option) {
        if (self && option)
            self->open(*option);
    }));
    if (!m_aboutViewModel->active())
        m_aboutViewModel->setActive(true);
    // The items are copied here, and the buttons are configured again because the earlier call in
    // populate() could not know them.
    m_aboutItems = m_aboutViewModel->aboutItems();
    configureButtons();
}

// Without a coordinator a press does nothing. The policy calls return tasks that are not awaited:
// a QCoro coroutine starts when called and goes on after its task object is dropped.
void AboutViewController::open(AboutOptions option)
{
    AboutCoordinator *coordinator = m_aboutVCDelegate;
    if (!coordinator)
        return;
    switch (option) {
    case AboutOptions::termsOfUse:
        coordinator->openTermsOfUse();
        break;
    case AboutOptions::privacyPolicy:
        coordinator->openPrivacyPolicy();
        break;
    case AboutOptions::cookiePolicy:
        coordinator->openCookiePolicy();
        break;
    case AboutOptions::acknowledgements:
        coordinator->openAcknowledgements();
        break;
    }
}

} // namespace pagemoor
