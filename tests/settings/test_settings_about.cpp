// The About window's content on real widgets with real clicks and keys: the
// version, framework and copyright lines, the links that open only the web
// addresses the platform gives (and stay plain and disabled without one),
// each press opening its page again, and how it looks in light and dark.
#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/settings/about/AboutCoordinator.h"
#include "app/settings/about/AboutViewController.h"
#include "app/settings/about/AboutViewModel.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicView.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace pagemoor;

namespace {

// The platform's addresses of the three pages, as the test gives them.
struct Pages
{
    // Without a value the stubbed client answers with no address, and the link must stay plain and
    // disabled.
    std::optional<QString> terms;
    std::optional<QString> privacy;
    std::optional<QString> cookies;
};

// Holds the window's controller, its coordinator and view model, and one list of what was opened.
// A test calls start() before it touches the links, and writes the acknowledgements file before
// that if it wants the fourth link enabled.
class AboutWindow : public ::testing::Test
{
protected:
    // Puts the stubbed clients in place before the view model and coordinator are made, then shows
    // the window, fills it and waits for its links.
    void start(const Pages &pages)
    {
        m_dependencies = std::make_unique<DependencyScope>([pages, this](DependencyValues &values) {
            LocationsClient locations;
            // The inner lambda is a coroutine that finishes with its captured address. The capture
            // lives in the closure and not in the coroutine's frame, so the closure stored in the
            // client has to outlive the call.
            const auto answer = [](std::optional<QString> address) {
                return [address]() -> LocationsClient::Result { co_return address; };
            };
            locations.getTermsOfServiceUrl = answer(pages.terms);
            locations.getPrivacyPolicyUrl = answer(pages.privacy);
            locations.getCookiesUrl = answer(pages.cookies);
            values.set<LocationsClient>(locations);
            OpenURLClient open;
            // Records the address instead of starting a browser.
            open.open = [this](const QUrl &url) { m_opened << url; };
            values.set<OpenURLClient>(open);
        });
        // The version line is read from the application's global version, so it is fixed before
        // the window is filled.
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.5"));
        m_viewModel = new AboutViewModel;
        m_coordinator = std::make_unique<AboutCoordinator>(m_viewModel, QStringLiteral("Moorbook"),
                                                           QStringLiteral("7.1"), QStringLiteral("logo_sign_in"));
        // From here the coordinator owns the view model and deletes it; m_viewModel is a borrowed
        // pointer.
        m_viewModel->setParent(m_coordinator.get());
        // The local file goes into the same list as the web pages, so one list shows the order of
        // all openings.
        m_coordinator->openFile = [this](const QUrl &url) { m_opened << url; };
        m_coordinator->acknowledgementsPath = m_acknowledgements;
        m_about.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_about.view()));
        m_about.populate(m_viewModel, m_coordinator.get(), QStringLiteral("Moorbook"), QStringLiteral("7.1"),
                         QStringLiteral("logo_sign_in"));
        // The addresses arrive from coroutines, so the links are settled some time after
        // populate(). Waiting here lets a test read their state at once.
        ASSERT_TRUE(testsupport::waitFor([&] { return m_about.linksReady(); }));
    }

    // The appearance service is shared by the whole process. The last test ends in dark, and this
    // also restores light when an ASSERT cut a test short.
    void TearDown() override { AppearanceService::instance().setChosenAppearance(Appearance::light); }

    // The order is 0 terms, 1 privacy, 2 cookies, 3 acknowledgements; at() needs an index within
    // the list.
    LinkButton *link(int index) { return m_about.linkButtons().at(index); }

    QTemporaryDir m_dir;
    // Built from m_dir, which therefore has to be declared first. The path exists as text; no file
    // is there until a test writes one.
    QString m_acknowledgements = m_dir.filePath(QStringLiteral("Acknowledgements.html"));
    std::unique_ptr<DependencyScope> m_dependencies;
    QList<QUrl> m_opened;
    AboutViewModel *m_viewModel = nullptr;
    std::unique_ptr<AboutCoordinator> m_coordinator;
    // Declared last and so destroyed first, while the coordinator it was given still exists.
    AboutViewController m_about;
};

TEST_F(AboutWindow, ShowsTheNameVersionFrameworkAndCopyrightAndReadsLinksByTheirDetail)
{
    // One address is enough: the titles and details below have to be right on enabled and disabled
    // links alike.
    start({ QStringLiteral("https://example.org/terms"), std::nullopt, std::nullopt });
    EXPECT_EQ(m_about.appNameTextField()->text(), QStringLiteral("Moorbook"));
    EXPECT_EQ(m_about.appVersion()->text(), AppCoordinator::applicationVersionLine());
    // The line above compares with the application's own function; this one pins the exact
    // wording, so a change to that function is noticed too.
    EXPECT_EQ(m_about.appVersion()->text(), QStringLiteral("Version 3.4.5"));
    EXPECT_EQ(m_about.tessellorVersion()->text(), QStringLiteral("Tessellor Version 7.1"));
    EXPECT_FALSE(m_about.copyRight()->text().isEmpty());
    EXPECT_FALSE(m_about.appIcon()->image().isNull());
    const QStringList titles = { QStringLiteral("Terms of Use"), QStringLiteral("Privacy Policy"),
                                 QStringLiteral("Cookie Policy"), QStringLiteral("Acknowledgements") };
    const QStringList details = { QStringLiteral("Everything you need to know"),
                                  QStringLiteral("Important for both of us"), QStringLiteral("Important for both of us"),
                                  QStringLiteral("Software that helped us!") };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(link(i)->text(), titles.at(i));
        EXPECT_EQ(link(i)->accessibleName(), details.at(i)) << i;
        EXPECT_EQ(link(i)->toolTip(), details.at(i)) << i;
    }
    // A picture of the brand, not read out.
    EXPECT_TRUE(m_about.appIcon()->accessibleName().isEmpty());
}

TEST_F(AboutWindow, OnlyPagesWithAWebAddressAreLinksAndEachPressOpensItsPageAgain)
{
    // Written before start(), since the fourth link is enabled when this file exists.
    QFile page(m_acknowledgements);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    // Terms and cookies have web addresses, privacy has another kind.
    start({ QStringLiteral("https://example.org/terms"), QStringLiteral("file:///etc/passwd"),
            QStringLiteral("http://example.org/cookies") });
    EXPECT_TRUE(link(0)->isEnabled());
    EXPECT_FALSE(link(1)->isEnabled()) << "an address that is no web address is no link";
    EXPECT_TRUE(link(2)->isEnabled());
    EXPECT_TRUE(link(3)->isEnabled());
    EXPECT_TRUE(link(0)->attributedTitle()->font.underline());
    EXPECT_FALSE(link(1)->attributedTitle()->font.underline());

    // A click counts once the double-click time is past; the second opens the page again.
    QTest::mouseClick(link(0), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 1; }));
    // Sent after the first opening was seen, so the two presses cannot merge into a double click.
    QTest::mouseClick(link(0), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 2; }));
    EXPECT_EQ(m_opened.at(0), QUrl(QStringLiteral("https://example.org/terms")));
    EXPECT_EQ(m_opened.at(1), m_opened.at(0));
    // Nothing is awaited here. A wrong opening would make a fifth entry, which the final count of
    // 4 catches.
    QTest::mouseClick(link(1), Qt::LeftButton);
    // The keys press a link as a click does.
    link(2)->setFocus();
    QTest::keyClick(link(2), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 3; }));
    QTest::mouseClick(link(3), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 4; }));
    EXPECT_EQ(m_opened.at(2), QUrl(QStringLiteral("http://example.org/cookies")));
    EXPECT_EQ(m_opened.at(3), QUrl::fromLocalFile(m_acknowledgements));
    testsupport::wait(100);
    EXPECT_EQ(m_opened.size(), 4) << "the disabled privacy link opened something";
}

TEST_F(AboutWindow, WithoutAddressesOrAnAcknowledgementsPageNothingLooksLikeALink)
{
    start({});
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(link(i)->isEnabled()) << i;
        EXPECT_FALSE(link(i)->attributedTitle()->font.underline()) << i;
    }
    QTest::mouseClick(link(0), Qt::LeftButton);
    // That nothing happens cannot be waited for, so a fixed pause gives a late opening time to
    // show up.
    testsupport::wait(100);
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(AboutWindow, LooksRightInLightAndDark)
{
    start({ QStringLiteral("https://example.org/terms"), QStringLiteral("https://example.org/privacy"),
            std::nullopt });
    for (const bool dark : { false, true }) {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        AppearanceService::instance().applyToApplication();
        ASSERT_TRUE(testsupport::waitFor([&] { return AppearanceService::instance().isDark() == dark; }));
        const QColor ground = static_cast<BasicView *>(m_about.view())->backgroundColor();
        const QColor text = m_about.appVersion()->palette().color(QPalette::WindowText);
        // Lightness runs from 0 to 255. White ground with black text differs by 255 and passes; a
        // ground of 128 with text of 200 differs by 72 and fails.
        EXPECT_GT(std::abs(ground.lightness() - text.lightness()), 120) << (dark ? "dark" : "light");
        EXPECT_EQ(ground.lightness() < 128, dark);
        m_about.view()->grab().save(testsupport::artifactPath(dark ? QStringLiteral("about-dark.png")
                                                                   : QStringLiteral("about-light.png")));
    }
}

} // namespace
