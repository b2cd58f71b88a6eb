// The library web page in a real web engine, served from a local web
// server: messages of the catalogue page are acted on; messages from other
// origins, from frames, malformed or with bad ids are not; offline the page
// gives way to a Retry button.
#include "LibraryFixture.h"
#include "PageServer.h"

#include "app/config/settings/LanguageCode.h"
#include "app/config/clients/LocationsClient.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryWebViewController.h"
#include "app/shell/windows/MainViewController.h"
#include "tessellor/platform/AccountStore.h"

#include <QMainWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {


class LibraryWebTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(m_server.port() > 0);
        const QByteArray send = "<script>location.href = 'emitmessage://' + encodeURIComponent("
                                "JSON.stringify({message: 'open:book', isbn: 'book-a'}));</script>";
        m_server.pages.insert(QStringLiteral("/explore"),
                              "<html><body><h1>Catalogue</h1><p><a id=\"open\" style=\"font-size:40px\" "
                              "href=\"emitmessage://%7B%22message%22%3A%22open%3Abook%22%2C%22isbn%22%3A%22book-a%22%7D\">"
                              "Open the book</a></p></body></html>");
        m_server.pages.insert(QStringLiteral("/frame"), "<html><body>" + send + "</body></html>");
        m_server.pages.insert(QStringLiteral("/framed"),
                              "<html><body><h1>Framed</h1><iframe src=\"/frame\"></iframe></body></html>");
        m_server.pages.insert(QStringLiteral("/evil"), "<html><body><h1>Elsewhere</h1>" + send + "</body></html>");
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_coordinator->containerCoordinator()->exploreViewController(); }, 5000));
        m_page = m_coordinator->containerCoordinator()->exploreViewController();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->page()->url().path() == QLatin1String("/explore"); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QLatin1String("Catalogue")); }, 10000));
    }

    void TearDown() override
    {
        m_library.stop();
        m_scope.reset();
        LibraryFixture::TearDown();
    }

    QString pageText()
    {
        QString text;
        bool done = false;
        m_page->page()->toPlainText([&](const QString &result) {
            text = result;
            done = true;
        });
        (void)QTest::qWaitFor([&] { return done; }, 5000);
        return text;
    }

    // The address of a message as the page's script forms it.
    static QUrl messageUrl(const QString &json)
    {
        return QUrl(QStringLiteral("emitmessage://") + QString::fromUtf8(QUrl::toPercentEncoding(json)));
    }

    // Hands a message to the controller as the page's main frame (or another
    // frame, or a page of another address) sends it, and waits until it was handled.
    std::pair<QString, bool> send(const QString &json, bool isMainFrame = true, std::optional<QUrl> from = std::nullopt)
    {
        std::optional<std::pair<QString, bool>> handled;
        const auto connection = QObject::connect(m_page, &LibraryWebViewController::messageHandled,
                                                 [&](const QString &message, bool actedOn) { handled = {message, actedOn}; });
        m_page->handle(messageUrl(json), isMainFrame, from.value_or(m_page->page()->url()));
        const bool arrived = QTest::qWaitFor([&] { return handled.has_value(); }, 10000);
        QObject::disconnect(connection);
        EXPECT_TRUE(arrived) << json.toStdString();
        return handled.value_or(std::pair<QString, bool>{QStringLiteral("<none>"), false});
    }

    void saveScreenshot(const QString &name)
    {
        const QString dir = QStringLiteral(PAGEMOOR_TEST_ARTIFACTS) + QStringLiteral("/test_library_web");
        QDir().mkpath(dir);
        m_window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    PageServer m_server;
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
    EXPECT_TRUE(pageText().contains(QLatin1String("Catalogue")));
}

TEST_F(LibraryWebTest, ABookTheLibraryDoesNotListYetOpensAfterTheLibraryUpdate)
{
    AccountStore(backend().database()).grantLicence(m_account.id, QStringLiteral("book-new"));
    const auto handled = send(QStringLiteral(R"({"message":"open:book","isbn":"book-new"})"));
    EXPECT_TRUE(handled.second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.files.contains(QStringLiteral("fqk://book-new")); }, 10000));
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
    const QString open = QStringLiteral(R"({"message":"open:book","isbn":"book-a"})");
    // A frame inside the catalogue page.
    EXPECT_FALSE(send(open, false).second);
    // A page of another origin shown in the same view.
    m_page->webView()->load(QUrl(QStringLiteral("http://localhost:%1/evil").arg(m_server.port())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->page()->url().host() == QLatin1String("localhost"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QLatin1String("Elsewhere")); }, 10000));
    EXPECT_FALSE(send(open).second);
    EXPECT_FALSE(send(open, true, QUrl(QStringLiteral("https://127.0.0.1:%1/explore").arg(m_server.port()))).second);
    EXPECT_TRUE(m_host.files.isEmpty());
    saveScreenshot(QStringLiteral("other-origin"));
}

TEST_F(LibraryWebTest, OfflineThePageGivesWayToRetryAndComesBackOnline)
{
    ASSERT_TRUE(m_page->isCheckingNetwork());
    setOnline(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->unavailableHeader()->isVisible(); }, 5000));
    EXPECT_TRUE(m_page->retryButton()->isVisible());
    EXPECT_FALSE(m_page->contentView()->isVisible());
    saveScreenshot(QStringLiteral("offline"));
    // Retry while still offline changes nothing.
    QTest::mouseClick(m_page->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(m_page->unavailableHeader()->isVisible());
    setOnline(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->unavailableHeader()->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->contentView()->isVisible(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QLatin1String("Catalogue")); }, 10000));

    // Another page hides the catalogue: it no longer checks the network.
    m_model->setSelectedTab(Tab::home());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isCheckingNetwork(); }, 5000));
}

TEST_F(LibraryWebTest, SignOutMessageLoadsThePageAgain)
{
    int loads = 0;
    QObject::connect(m_page->page(), &QWebEnginePage::loadStarted, [&] { ++loads; });
    const auto handled = send(QStringLiteral(R"({"message":"user:signout"})"));
    EXPECT_TRUE(handled.second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads >= 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QLatin1String("Catalogue")); }, 10000));
}

TEST_F(LibraryWebTest, ClickingAMessageLinkOfThePageIsCancelledAndActedOn)
{
    // Where the link is on screen.
    QRect rect;
    bool done = false;
    m_page->page()->runJavaScript(
        QStringLiteral("(function(){var r=document.getElementById('open').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];})()"),
        [&](const QVariant &result) {
            const QVariantList list = result.toList();
            if (list.size() == 4)
                rect = QRect(list[0].toInt(), list[1].toInt(), list[2].toInt(), list[3].toInt());
            done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    ASSERT_FALSE(rect.isEmpty());
    std::optional<bool> actedOn;
    QObject::connect(m_page, &LibraryWebViewController::messageHandled,
                     [&](const QString &, bool acted) { actedOn = acted; });
    QWidget *target = m_page->webView()->focusProxy() ? m_page->webView()->focusProxy() : m_page->webView();
    QTest::mouseClick(target, Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return actedOn.has_value(); }, 10000));
    EXPECT_TRUE(*actedOn);
    EXPECT_EQ(m_host.files, QStringList{QStringLiteral("fqk://book-a")});
    EXPECT_EQ(m_page->page()->url().path(), QStringLiteral("/explore"));
}
