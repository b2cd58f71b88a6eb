// Local notifications: what each category sends, the cover thumbnail, and
// the trip over the session bus to a notification service of the test's own
// (actions come back only for notifications the application sent).
#include "ShellPopupTesting.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/shell/notifications/LocalNotifications.h"
#include "app/shell/notifications/NotificationImage.h"
#include "app/shell/notifications/Notifications.h"
#include "support/Waits.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Builds a book whose cover loader answers with the bytes given here. An empty optional stands for
// a book without a cover. The loader writes through loads when it runs, so a counter passed in
// must outlive the last load; null means nobody counts.
std::shared_ptr<NotificationBook> bookWithCover(const QString &fqid,
                                                std::optional<QByteArray> cover, int *loads)
{
    auto book = std::make_shared<NotificationBook>();
    book->fqid = fqid;
    // The coroutine reads cover and loads from the lambda object, not from its own frame. That
    // object lives in the book, so the book must stay alive until a started load has finished.
    book->loadCover = [cover, loads]() -> QCoro::Task<std::optional<QByteArray>> {
        if (loads)
            ++*loads;
        co_return cover;
    };
    return book;
}

// Encodes a plain one-colour picture as PNG in memory, so that the code under test has real image
// bytes to decode and no file is needed.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; the fill makes the result predictable.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs makeContent over a table of categories, with and without a book. The open and download
// categories need the book: without it both the identifier and the user info come out empty. The
// favourites category keeps its identifier either way, and the two text messages have none even
// when a book is given.
TEST(NotificationContentTest, CategoryAndUserInfoFollowTheCaseAndTheBook)
{
    NotificationBook book { QStringLiteral("book-1"), {} };
    struct Case
    {
        MyNotificationCategories category;
        bool withBook;
        QString categoryIdentifier;
        QVariantMap userInfo;
    };
    const Case cases[] = {
        { MyNotificationCategories::openBook,
          true,
          "OpenBookCategory",
          { { "openbook", "book-1" } } },
        { MyNotificationCategories::openBook, false, "", {} },
        { MyNotificationCategories::downloadBook,
          true,
          "DownloadBookCategory",
          { { "downloadbook", "book-1" } } },
        { MyNotificationCategories::downloadBook, false, "", {} },
        { MyNotificationCategories::favoriteAdded, true, "ShowFavoritesCategory", {} },
        { MyNotificationCategories::favoriteAdded, false, "ShowFavoritesCategory", {} },
        { MyNotificationCategories::bookTextMsg, true, "", {} },
        { MyNotificationCategories::appTextMsg, true, "", {} },
    };
    for (const Case &c : cases) {
        const NotificationContent content
            = Notifications::makeContent(c.category, QStringLiteral("Title"),
                                         QStringLiteral("Details"), c.withBook ? &book : nullptr);
        // The category number and the book flag are printed on failure, because the loop gives no
        // other hint which row failed.
        EXPECT_EQ(content.categoryIdentifier, c.categoryIdentifier)
            << int(c.category) << c.withBook;
        EXPECT_EQ(content.userInfo, c.userInfo) << int(c.category) << c.withBook;
        EXPECT_EQ(content.body, QStringLiteral("Details"));
    }
    // Details are optional: nullopt becomes an empty body.
    EXPECT_TRUE(
        Notifications::makeContent(MyNotificationCategories::appTextMsg, "T", std::nullopt, nullptr)
            .body.isEmpty());
}

TEST(NotificationContentTest, CoversAreStretchedToSixtyFourSquareAndTravelAsImageData)
{
    // A 4:1 picture tells the two ways of scaling apart. Fitted with its proportions kept, 200 ×
    // 50 would become 64 × 16 and leave the bottom row bare, so a red pixel at (0, 63) proves the
    // stretch.
    QImage wide(200, 50, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QImage thumb = Notifications::thumbnail(wide);
    EXPECT_EQ(thumb.size(), QSize(64, 64));
    EXPECT_EQ(thumb.pixelColor(0, 63), QColor(Qt::red)); // stretched, not letterboxed

    // The hint's form: 64 × 64 RGBA, 8 bits a sample, rows of 256 bytes.
    const NotificationImage data = NotificationImage::from(thumb);
    EXPECT_EQ(data.width, 64);
    EXPECT_EQ(data.height, 64);
    EXPECT_EQ(data.rowStride, 256);
    EXPECT_TRUE(data.hasAlpha);
    EXPECT_EQ(data.bitsPerSample, 8);
    EXPECT_EQ(data.channels, 4);
    // 64 pixels of 4 bytes make a row of 256 bytes without padding, and 64 rows make 16384 bytes.
    EXPECT_EQ(data.data.size(), 64 * 256);
    // The explicit length is needed: the text contains zero bytes, and without it QByteArray would
    // stop after the first byte.
    EXPECT_EQ(data.data.left(4), QByteArray("\xff\x00\x00\xff", 4)); // red, opaque
    // The way back, which the fake service below also uses to read the hint.
    EXPECT_EQ(data.toImage().pixelColor(10, 10), QColor(Qt::red));
}

// Catches finished notifications in a list instead of sending them over the bus. GoogleTest builds
// a new fixture for each test, so the list starts empty.
class PostedNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Notifications::setPoster(
            [this](const NotificationContent &content) { posted.append(content); });
    }
    // The poster holds a pointer to this fixture and is set on Notifications itself, so it must be
    // removed before the fixture goes. Otherwise a later notification would append to a destroyed
    // list.
    void TearDown() override { Notifications::setPoster({}); }
    QList<NotificationContent> posted;
};

TEST_F(PostedNotificationsTest, BookNotificationsCarryTheCoverAndAppMessagesDoNot)
{
    // Both messages share one book and one counter, so a load made for the wrong message would
    // show up as 2.
    int loads = 0;
    auto book = bookWithCover(QStringLiteral("book-7"), pngOf(QSize(30, 90), Qt::blue), &loads);

    Notifications::showNotification(MyNotificationCategories::appTextMsg,
                                    QStringLiteral("Library Update Complete"),
                                    QStringLiteral("Your book list has been updated"), book);
    Notifications::showNotification(MyNotificationCategories::bookTextMsg,
                                    QStringLiteral("Text Copied"),
                                    QStringLiteral("Selected text copied to clipboard"), book);
    EXPECT_TRUE(posted.isEmpty()); // posted about a second later
    // An assertion rather than an expectation, since the lines below index both entries.
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 2; }, 5000));
    EXPECT_EQ(loads, 1); // the application message never loads the cover

    // The two posts may arrive in either order, so they are told apart by title.
    const NotificationContent app
        = posted[0].title == QStringLiteral("Library Update Complete") ? posted[0] : posted[1];
    const NotificationContent text
        = posted[0].title == QStringLiteral("Text Copied") ? posted[0] : posted[1];
    EXPECT_TRUE(app.image.isNull());
    EXPECT_TRUE(app.categoryIdentifier.isEmpty());
    ASSERT_FALSE(text.image.isNull());
    const QImage thumb = text.image;
    EXPECT_EQ(thumb.size(), QSize(64, 64));
    EXPECT_EQ(thumb.pixelColor(32, 32), QColor(Qt::blue));
}

// A cover problem must not cost the user the notification. No cover at all gives the default
// picture, while bytes that cannot be decoded give no picture.
TEST_F(PostedNotificationsTest, MissingOrBrokenCoversStillPost)
{
    Notifications::showNotification(MyNotificationCategories::openBook, QStringLiteral("No cover"),
                                    std::nullopt,
                                    bookWithCover(QStringLiteral("b1"), std::nullopt, nullptr));
    Notifications::showNotification(
        MyNotificationCategories::openBook, QStringLiteral("Broken cover"), std::nullopt,
        bookWithCover(QStringLiteral("b2"), QByteArray("not an image"), nullptr));
    ASSERT_TRUE(testsupport::waitFor([&] { return posted.size() == 2; }, 5000));
    for (const NotificationContent &content : posted) {
        EXPECT_TRUE(content.body.isEmpty());
        if (content.title == QStringLiteral("No cover")) {
            EXPECT_EQ(content.image.size(), QSize(64, 64)); // the default cover
        } else {
            EXPECT_TRUE(content.image.isNull());
        }
    }
}

// A notification service on its own bus connection, as a desktop runs one.
class FakeNotificationService : public QDBusVirtualObject
{
public:
    struct Sent
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
        QImage image;
        QString appIcon;
        QString desktopEntry;
    };

    // Answers calls by hand. Returning true tells Qt the message was dealt with; false lets Qt
    // answer with an error, so a call to any other member does not leave the caller waiting.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QStringLiteral("Notify")) {
            const QList<QVariant> args = message.arguments();
            // Ids begin at 101. Zero is not a valid notification id.
            const uint id = ++lastId;
            // Nested maps arrive as a QDBusArgument, which qdbus_cast unpacks; the image structure
            // inside the hints needs the same.
            const QVariantMap hints = qdbus_cast<QVariantMap>(args.value(6));
            QImage image;
            if (hints.contains(QStringLiteral("image-data")))
                image = qdbus_cast<NotificationImage>(hints.value(QStringLiteral("image-data")))
                            .toImage();
            // The values follow the field order of Sent, not the argument order of the call: the
            // icon is argument 2 but comes after the image.
            sent.append({ id, args.value(3).toString(), args.value(4).toString(),
                          args.value(5).toStringList(), image, args.value(2).toString(),
                          hints.value(QStringLiteral("desktop-entry")).toString() });
            // The id must go back as an unsigned integer, the type the D-Bus interface declares.
            // The record is stored first, so it exists by the time the caller learns the id.
            connection.send(message.createReply(QVariant::fromValue(id)));
            return true;
        }
        if (message.member() == QStringLiteral("GetCapabilities")) {
            connection.send(message.createReply(
                QStringList { QStringLiteral("actions"), QStringLiteral("body") }));
            return true;
        }
        return false;
    }
    QString introspect(const QString &) const override { return {}; }

    uint lastId = 100;
    QList<Sent> sent;
};

TEST(NotificationServiceTest, PostsOverTheBusToAServiceStartedLaterAndTakesActionsOnlyForItsOwnNotifications)
{
    QDBusConnection app = QDBusConnection::sessionBus();
    if (!app.isConnected())
        GTEST_SKIP() << "no session bus (the bus variant of this test brings one)";
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    // Stops here if the name is taken, since the test needs to own it and must not send to a real
    // desktop.
    ASSERT_FALSE(app.interface()->isServiceRegistered(service).value())
        << "a real service runs on this bus";

    // Without a service nothing is posted, and nothing breaks.
    LocalNotifications notifications;
    // The scope holds a plain pointer to the local object. Being declared later, it is destroyed
    // first, so the pointer does not outlive its target.
    DependencyScope services([&](DependencyValues &values) { values.set<LocalNotificationsKey>(&notifications); });
    EXPECT_FALSE(notifications.requestAuthorization());
    EXPECT_FALSE(notifications.post("T", "B", "OpenBookCategory", "x"));

    // A separately named connection has its own address on the bus, so calls and signals really
    // travel between two peers.
    QDBusConnection desktop
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    FakeNotificationService fake;
    // The object is registered before the name is claimed, so whoever sees the name also finds the
    // object behind it.
    ASSERT_TRUE(desktop.registerVirtualObject(path, &fake));
    ASSERT_TRUE(desktop.registerService(service));
    // The service came after the application asked: the next notification finds it.
    QGuiApplication::setDesktopFileName(QStringLiteral("pagemoor"));

    // This test's own temporary folder (the test main gives every run one).
    const auto picturesInTemp = [] {
        QStringList found;
        QDirIterator it(QDir::tempPath(), { QStringLiteral("*.png") }, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    };
    // Taken before the notification is shown, as the baseline for the comparison after delivery.
    const QStringList pngsBefore = picturesInTemp();
    Notifications::showNotification(
        MyNotificationCategories::openBook, QStringLiteral("Book download completed"),
        QStringLiteral("“Moby” was successfully downloaded."),
        bookWithCover(QStringLiteral("book-42"), pngOf(QSize(40, 120), Qt::darkGreen), nullptr));
    // Attaching the spy after the call is early enough: posting is delayed, and no event loop runs
    // in between.
    QSignalSpy postedIds(&notifications, &LocalNotifications::posted);
    ASSERT_TRUE(testsupport::waitFor([&] { return fake.sent.size() == 1; }, 5000));
    // A second wait is needed because the service records the call before its reply, with the id,
    // gets back to the application.
    ASSERT_TRUE(testsupport::waitFor([&] { return postedIds.size() == 1; }, 5000));
    EXPECT_EQ(postedIds[0][0].toUInt(), fake.sent[0].id);
    // The cover reaches the service with the notification; no file is written for it.
    EXPECT_EQ(fake.sent[0].image.size(), QSize(64, 64));
    EXPECT_EQ(fake.sent[0].image.pixelColor(32, 32), QColor(Qt::darkGreen));
    EXPECT_EQ(picturesInTemp(), pngsBefore);
    EXPECT_EQ(fake.sent[0].summary, QStringLiteral("Book download completed"));
    EXPECT_EQ(fake.sent[0].body, QStringLiteral("“Moby” was successfully downloaded."));
    // Actions are a flat list of pairs, the key first and then the label shown. The key is what
    // comes back when the user picks the action.
    EXPECT_EQ(fake.sent[0].actions,
              (QStringList { QStringLiteral("openbook"), QStringLiteral("Open book") }));
    // The desktop shows whose it is: the application's entry and icon.
    EXPECT_EQ(fake.sent[0].desktopEntry, QStringLiteral("pagemoor"));
    EXPECT_EQ(fake.sent[0].appIcon, QStringLiteral("pagemoor"));

    QSignalSpy responses(&notifications, &LocalNotifications::responded);
    // Plays the desktop's part when a user clicks: the signal carries the notification id and the
    // action key, and nothing about the book.
    const auto invoke = [&](uint id, const QString &key) {
        QDBusMessage signal
            = QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
        signal << id << key;
        desktop.send(signal);
    };
    // The one id given out is 101, so this signal names 601, which the application never received.
    invoke(fake.sent[0].id + 500, QStringLiteral("openbook")); // someone else's notification
    invoke(fake.sent[0].id, QStringLiteral("openbook"));
    // Signals from one connection arrive in order: the foreign one was handled
    // before the response to our own came.
    ASSERT_TRUE(testsupport::waitFor([&] { return responses.size() == 1; }, 5000));
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0][0].toString(), QStringLiteral("openbook"));
    // The signal did not mention book-42, so the application itself must have matched the id to
    // the user info it posted with.
    EXPECT_EQ(responses[0][1].toMap(),
              (QVariantMap { { QStringLiteral("openbook"), QStringLiteral("book-42") } }));

    // The desktop file name belongs to the whole process, so it is cleared for the tests that
    // follow.
    QGuiApplication::setDesktopFileName(QString());
    // The name and the object are given up while the fake still exists, so no call can reach it
    // after it is destroyed.
    desktop.unregisterService(service);
    desktop.unregisterObject(path);
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

} // namespace
