// The library web page in a real web engine, served from a local web
// server: messages of the catalogue page are acted on; messages from other
// origins, from frames, malformed or with bad ids are not; offline the page
// gives way to a Retry button.
#include "LibraryFixture.h"
#include "PageServer.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/settings/LanguageCode.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryWebViewController.h"
#include "app/shell/windows/MainViewController.h"
#include "tessellor/platform/local/AccountStore.h"

#include "support/PageFrames.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// How long the web engine may take for a page of the local server, or for
// a message, on a machine busy with other work.
constexpr int kWait = 60000;

class LibraryWebTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(m_server.port() > 0);
        ASSERT_TRUE(m_otherPort.port() > 0);
        // The pages send their messages from their own scripts, as a person's
        // click on their buttons runs them (the engine hands an address of an
        // unknown scheme over only after a person's gesture).
        const QByteArray sendScript = "location.href = 'emitmessage://' + encodeURIComponent(this.dataset.message)";
        const QByteArray openBook = R"({&quot;message&quot;:&quot;open:book&quot;,&quot;isbn&quot;:&quot;book-a&quot;})";
        m_server.pages.insert(QStringLiteral("/explore"),
                              "<html><body><h1>Catalogue</h1><p><a id=\"open\" style=\"font-size:40px\" "
                              "href=\"emitmessage://%7B%22message%22%3A%22open%3Abook%22%2C%22isbn%22%3A%22book-a%22%7D\">"
                              "Open the book</a></p><p><button id=\"send\" style=\"font-size:40px\" onclick=\""
                                  + sendScript + "\">Send</button></p></body></html>");
        m_server.pages.insert(QStringLiteral("/frame"),
                              "<html><body style=\"margin:0\"><button id=\"send\" style=\"width:100%;height:100%\" "
                              "data-message=\"" + openBook + "\" onclick=\"" + sendScript
                                  + "\">Open from the frame</button></body></html>");
        m_server.pages.insert(QStringLiteral("/framed"),
                              "<html><body><h1>Framed</h1><iframe id=\"frame\" src=\"/frame\" "
                              "style=\"width:400px;height:150px;border:0\"></iframe></body></html>");
        m_server.pages.insert(QStringLiteral("/evil"),
                              "<html><body><h1>Elsewhere</h1><button id=\"send\" style=\"font-size:40px\" "
                              "data-message=\"" + openBook + "\" onclick=\"" + sendScript
                                  + "\">Open the book</button></body></html>");
        m_otherPort.pages.insert(QStringLiteral("/evil"), m_server.pages.value(QStringLiteral("/evil")));
        m_catalogue = QStringLiteral("http://127.0.0.1:%1/explore?source=app").arg(m_server.port());
        m_scope = std::make_unique<DependencyScope>([this](DependencyValues &values) {
            LocationsClient locations;
            locations.getExploreUrl = [this](const QString &locale) -> QCoro::Task<std::optional<QString>> {
                co_return LocationsClient::addingLocale(m_catalogue, locale);
            };
            values.set<LocationsClient>(locations);
        });

        LibraryViewModel_V2 &model = makeModel();
        LibraryBrand brand;
        brand.urlScheme = QStringLiteral("fqk");
        brand.exploreName = QStringLiteral("Explore");
        ASSERT_TRUE(m_library.start(model, brand, m_ui.ui(), QSize(1000, 700)));
        model.setSelectedTab(Tab::explore(QStringLiteral("Explore")));
        ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->containerCoordinator()->exploreViewController(); }, kWait));
        m_page = m_coordinator->containerCoordinator()->exploreViewController();
        ASSERT_TRUE(testsupport::waitFor([&] { return m_page->page()->url().path() == QLatin1String("/explore"); }, kWait));
        ASSERT_TRUE(waitForText(QStringLiteral("Catalogue")));
    }

    void TearDown() override
    {
        m_library.stop();
        m_scope.reset();
        LibraryFixture::TearDown();
    }

    // Whether the page's text holds `part` (false while the page gives no text).
    bool pageShows(const QString &part)
    {
        bool answered = false;
        const QString text = testsupport::pagePlainText(m_page->page(), &answered, kWait);
        return answered && text.contains(part);
    }

    // Waits until the page's text holds `part`.
    [[nodiscard]] bool waitForText(const QString &part) { return testsupport::waitFor([&] { return pageShows(part); }, kWait); }

    // Where the element that `script` finds (in the page in front) is within
    // the view; empty while there is none or the page does not answer.
    QRect elementRect(const QString &script)
    {
        const QVariantList list = testsupport::runInPage(
            m_page->page(),
            QStringLiteral("(function(){var e=%1; if(!e) return [];var r=e.getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height];})()")
                .arg(script),
            nullptr, kWait).toList();
        if (list.size() != 4)
            return QRect();
        return QRect(list[0].toInt(), list[1].toInt(), list[2].toInt(), list[3].toInt());
    }

    // Clicks `point` of the page as a person does, and waits until the
    // message that the click made the page send was handled: its name and
    // whether it was acted on.
    std::pair<QString, bool> clickAndWaitForMessage(const QPoint &point)
    {
        EXPECT_TRUE(testsupport::pageFramesDrawn(m_page->page())) << "the page is on the screen";
        std::optional<std::pair<QString, bool>> handled;
        const auto connection = QObject::connect(m_page, &LibraryWebViewController::messageHandled,
                                                 [&](const QString &message, bool actedOn) { handled = {message, actedOn}; });
        QWidget *target = m_page->webView()->focusProxy() ? m_page->webView()->focusProxy() : m_page->webView();
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        const bool arrived = testsupport::waitFor([&] { return handled.has_value(); }, kWait);
        QObject::disconnect(connection);
        EXPECT_TRUE(arrived) << "no message came from the click";
        return handled.value_or(std::pair<QString, bool>{QStringLiteral("<none>"), false});
    }

    // The catalogue page's own script sends `json` (its Send button clicked).
    std::pair<QString, bool> send(const QString &json)
    {
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact));
        bool answered = false;
        testsupport::runInPage(m_page->page(),
                               QStringLiteral("document.getElementById('send').dataset.message = %1[0]; true").arg(literal),
                               &answered);
        EXPECT_TRUE(answered);
        const QRect button = elementRect(QStringLiteral("document.getElementById('send')"));
        EXPECT_FALSE(button.isEmpty()) << "no Send button";
        return clickAndWaitForMessage(button.center());
    }

    // Shows the page at `address` in the catalogue's view, once its text holds `text`.
    ::testing::AssertionResult load(const QUrl &address, const QString &text)
    {
        m_page->webView()->load(address);
        if (!testsupport::waitFor([&] { return m_page->page()->url() == address; }, kWait))
            return ::testing::AssertionFailure() << "the view did not go to " << address.toString().toStdString();
        // The document on the screen is the new one (the view's address
        // changes as soon as the load starts).
        const auto shownAddress = [&] {
            return testsupport::runInPage(m_page->page(), QStringLiteral("location.href")).toString();
        };
        if (!testsupport::waitFor([&] { return shownAddress() == address.toString(); }, kWait))
            return ::testing::AssertionFailure() << "the view shows " << shownAddress().toStdString();
        if (!waitForText(text))
            return ::testing::AssertionFailure() << "no \"" << text.toStdString() << "\" on " << address.toString().toStdString();
        return ::testing::AssertionSuccess();
    }

    void saveScreenshot(const QString &name)
    {
        if (m_page->webView()->isVisible()) {
            EXPECT_TRUE(testsupport::pageFramesDrawn(m_page->page())) << "the page is drawn";
        }
        m_window->grab().save(testsupport::artifactPath(name + QStringLiteral(".png")));
    }

    PageServer m_server;
    PageServer m_otherPort;
    QString m_catalogue;
    std::unique_ptr<DependencyScope> m_scope;
    RecordedUi m_ui;
    LibraryWindow m_library;
    std::unique_ptr<LibraryCoordinator> &m_coordinator = m_library.coordinator;
    std::unique_ptr<QMainWindow> &m_window = m_library.window;
    FakeWindowHost &m_host = m_library.host;
    QPointer<LibraryWebViewController> m_page;
};

} // namespace

TEST_F(LibraryWebTest, OpenBookFromTheCataloguePageOpensTheLibrarysBookAndStaysOnThePage)
{
    saveScreenshot(QStringLiteral("catalogue"));
    const auto handled = send(QStringLiteral(R"({"message":"open:book","isbn":"book-a"})"));
    EXPECT_EQ(handled, (std::pair<QString, bool>{QStringLiteral("open:book"), true}));
    EXPECT_EQ(m_host.files, QStringList{QStringLiteral("fqk://book-a")});
    EXPECT_GE(m_host.libraryShown, 1);
    EXPECT_EQ(m_model->selectedTab().value(), Tab::myLibrary());
    // The message was never loaded.
    EXPECT_EQ(m_page->page()->url().path(), QStringLiteral("/explore"));
    EXPECT_TRUE(pageShows(QStringLiteral("Catalogue")));
}

TEST_F(LibraryWebTest, ABookTheLibraryDoesNotListYetOpensAfterTheLibraryUpdate)
{
    AccountStore(backend().database()).grantLicence(m_account.id, QStringLiteral("book-new"));
    const auto handled = send(QStringLiteral(R"({"message":"open:book","isbn":"book-new"})"));
    EXPECT_TRUE(handled.second);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.files.contains(QStringLiteral("fqk://book-new")); }, kWait));
    EXPECT_FALSE(m_page->pendingBookToOpen().has_value());
    EXPECT_TRUE(m_coordinator->libraryContainsBook(QStringLiteral("book-new")));
}

TEST_F(LibraryWebTest, MalformedAndHostileMessagesAreNotActedOn)
{
    struct Case
    {
        QString json;
        bool actedOn;
    };
    const QList<Case> cases{
        {QStringLiteral(R"({"message":"open:book"})"), false},
        {QStringLiteral(R"({"message":"open:book","isbn":42})"), false},
        {QStringLiteral(R"({"message":"open:book","isbn":"../../etc/passwd"})"), false},
        {QStringLiteral(R"({"message":"open:book","isbn":"a b?c=d"})"), false},
        {QStringLiteral("{}"), false},
        {QStringLiteral(R"(["open:book","book-a"])"), false},
        {QStringLiteral(R"({"message":7})"), false},
        {QStringLiteral(R"({"message":"weird\nname"})"), true},
    };
    for (const Case &test : cases) {
        const auto handled = send(test.json);
        EXPECT_EQ(handled.second, test.actedOn) << test.json.toStdString();
    }
    EXPECT_TRUE(m_host.files.isEmpty());
    EXPECT_TRUE(m_ui.errors.isEmpty());
}

TEST_F(LibraryWebTest, MessagesFromAFrameOrAnotherOriginAreIgnored)
{
    // A frame inside a page of the catalogue's own origin.
    ASSERT_TRUE(load(QUrl(QStringLiteral("http://127.0.0.1:%1/framed").arg(m_server.port())), QStringLiteral("Framed")));
    const auto frameButton = QStringLiteral("document.getElementById('frame').contentDocument.getElementById('send')");
    ASSERT_TRUE(testsupport::waitFor([&] { return !elementRect(frameButton).isEmpty(); }, kWait)) << "the frame did not load";
    const QRect frame = elementRect(QStringLiteral("document.getElementById('frame')"));
    saveScreenshot(QStringLiteral("framed"));
    EXPECT_EQ(clickAndWaitForMessage(frame.center()), (std::pair<QString, bool>{QStringLiteral("open:book"), false}));

    // Pages of another host and of another port shown in the same view.
    for (const QUrl &elsewhere : { QUrl(QStringLiteral("http://localhost:%1/evil").arg(m_server.port())),
                                   QUrl(QStringLiteral("http://127.0.0.1:%1/evil").arg(m_otherPort.port())) }) {
        SCOPED_TRACE(elsewhere.toString().toStdString());
        ASSERT_TRUE(load(elsewhere, QStringLiteral("Elsewhere")));
        const QRect button = elementRect(QStringLiteral("document.getElementById('send')"));
        ASSERT_FALSE(button.isEmpty());
        EXPECT_EQ(clickAndWaitForMessage(button.center()), (std::pair<QString, bool>{QStringLiteral("open:book"), false}));
    }
    EXPECT_TRUE(m_host.files.isEmpty());
    saveScreenshot(QStringLiteral("other-origin"));

    // Back on the catalogue, the same message from its own page is acted on.
    ASSERT_TRUE(load(QUrl(m_catalogue), QStringLiteral("Catalogue")));
    EXPECT_TRUE(send(QStringLiteral(R"({"message":"open:book","isbn":"book-a"})")).second);
    EXPECT_EQ(m_host.files, QStringList{QStringLiteral("fqk://book-a")});
}

TEST_F(LibraryWebTest, OfflineThePageGivesWayToRetryAndComesBackOnline)
{
    ASSERT_TRUE(m_page->isCheckingNetwork());
    setOnline(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_page->unavailableHeader()->isVisible(); }, kWait));
    EXPECT_TRUE(m_page->retryButton()->isVisible());
    EXPECT_FALSE(m_page->contentView()->isVisible());
    saveScreenshot(QStringLiteral("offline"));
    // Retry while still offline changes nothing.
    QTest::mouseClick(m_page->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(m_page->unavailableHeader()->isVisible());
    setOnline(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_page->unavailableHeader()->isVisible(); }, kWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_page->contentView()->isVisible(); }, kWait));
    ASSERT_TRUE(waitForText(QStringLiteral("Catalogue")));

    // Another page hides the catalogue: it no longer checks the network.
    m_model->setSelectedTab(Tab::home());
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_page->isCheckingNetwork(); }, kWait));
}

TEST_F(LibraryWebTest, SignOutMessageLoadsThePageAgain)
{
    int loads = 0;
    QObject::connect(m_page->page(), &QWebEnginePage::loadStarted, [&] { ++loads; });
    const auto handled = send(QStringLiteral(R"({"message":"user:signout"})"));
    EXPECT_TRUE(handled.second);
    ASSERT_TRUE(testsupport::waitFor([&] { return loads >= 1; }, kWait));
    ASSERT_TRUE(waitForText(QStringLiteral("Catalogue")));
}

TEST_F(LibraryWebTest, ClickingAMessageLinkOfThePageIsCancelledAndActedOn)
{
    // Where the link is on screen.
    bool answered = false;
    const QVariantList list = testsupport::runInPage(
        m_page->page(),
        QStringLiteral("(function(){var r=document.getElementById('open').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];})()"),
        &answered).toList();
    ASSERT_TRUE(answered);
    ASSERT_EQ(list.size(), 4);
    const QRect rect(list[0].toInt(), list[1].toInt(), list[2].toInt(), list[3].toInt());
    ASSERT_FALSE(rect.isEmpty());
    ASSERT_TRUE(testsupport::pageFramesDrawn(m_page->page())) << "the link is on the screen";
    std::optional<bool> actedOn;
    QObject::connect(m_page, &LibraryWebViewController::messageHandled,
                     [&](const QString &, bool acted) { actedOn = acted; });
    QWidget *target = m_page->webView()->focusProxy() ? m_page->webView()->focusProxy() : m_page->webView();
    QTest::mouseClick(target, Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(testsupport::waitFor([&] { return actedOn.has_value(); }, kWait));
    EXPECT_TRUE(*actedOn);
    EXPECT_EQ(m_host.files, QStringList{QStringLiteral("fqk://book-a")});
    EXPECT_EQ(m_page->page()->url().path(), QStringLiteral("/explore"));
}
