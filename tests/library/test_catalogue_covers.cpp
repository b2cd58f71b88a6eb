// Catalogue covers: fetched only over https or from the embedded
// platform's own pages, each fetch within its time, its size and the image
// budget; one download per title at a time, none once the picture came.
// The https side is a TLS server on this machine with a certificate made for
// the test and trusted by this process alone.
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/library/CatalogueCoverLoader.h"
#include "app/library/ExploreSearchResultsViewModel.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/ExploreService.h"
#include "tessellor/platform/Platform.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTask>

#include <gtest/gtest.h>

using namespace pagemoor;
using namespace std::chrono_literals;

namespace {

template<typename T>
std::optional<T> awaitTask(QCoro::Task<T> task, int ms = 20000)
{
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> { result.emplace(co_await task); };
    auto running = runner();
    if (!testsupport::waitFor([&] { return result.has_value(); }, ms))
        return std::nullopt;
    return result;
}

QByteArray png(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture of `width` by `height` in one bit a pixel: a small file of a vast picture.
QByteArray monoPng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An https server on the loopback that answers each path as told.
class CoverServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        // Sends no Content-Length and closes after the body.
        bool unsized = false;
        // Never answers.
        bool silent = false;
        QByteArray location {};
    };

    bool start(const QString &folder)
    {
        const QString key = folder + QStringLiteral("/key.pem");
        const QString certificate = folder + QStringLiteral("/cert.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            return false;
        const QSslCertificate cert(&certificateFile, QSsl::Pem);
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(cert);
        server.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
        server.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(server);
        // This process trusts the test's certificate, and only this process.
        QSslConfiguration client = QSslConfiguration::defaultConfiguration();
        client.addCaCertificate(cert);
        QSslConfiguration::setDefaultConfiguration(client);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        return m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("https://localhost:%1%2").arg(m_server.serverPort()).arg(path));
    }

    QHash<QString, Answer> answers;
    int requests = 0;

private:
    void serve(QTcpSocket *socket)
    {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n"))
                return;
            ++requests;
            const QList<QByteArray> words = received->left(received->indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            received->clear();
            const Answer answer = answers.value(path, Answer{404, "nothing here"});
            if (answer.silent)
                return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
            if (!answer.location.isEmpty())
                head += "Location: " + answer.location + "\r\n";
            if (answer.unsized)
                head += "Connection: close\r\n\r\n";
            else
                head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
            socket->write(head + answer.body);
            if (answer.unsized)
                socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QSslServer m_server;
};

// The embedded platform as the cover loader meets it: its own pages only.
class PagesPlatform : public tessellor::Platform
{
public:
    std::function<tessellor::PlatformPageResponse(const QUrl &)> answer;
    bool silent = false;
    int requests = 0;

    QCoro::Task<void> whenReady() override { co_return; }
    QCoro::Task<tessellor::PlatformPageResponse> handlePage(tessellor::PlatformPageRequest request) override
    {
        ++requests;
        if (silent) {
            QTimer timer;
            timer.start(3000);
            co_await qCoro(&timer, &QTimer::timeout);
        }
        co_return answer(request.url);
    }
    QString sideLoadedFolder() const override { return QString(); }
};

class CatalogueCoversTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_session = dependency<SessionKey>();
        ASSERT_TRUE(m_session);
        m_previous = m_session->platform();
        m_session->setPlatform(m_platform);
    }

    void TearDown() override { m_session->setPlatform(m_previous); }

    // Time enough for any answer on a busy machine (the first one over https
    // has its handshake with the test's server on this thread too).
    static CatalogueCoverLoader::Limits limits()
    {
        CatalogueCoverLoader::Limits limits;
        limits.timeout = 10s;
        limits.maxBytes = 256 * 1024;
        return limits;
    }

    // For a server that says nothing: a fetch ends once its time is up.
    static CatalogueCoverLoader::Limits shortLimits()
    {
        CatalogueCoverLoader::Limits limits = CatalogueCoversTest::limits();
        limits.timeout = 700ms;
        return limits;
    }

    static std::shared_ptr<ExploreSearchResultsViewModel> hit(const QString &cover)
    {
        tessellor::QNExploreAssetRecord record;
        record.fqid = QStringLiteral("cat-1");
        record.title = QStringLiteral("Heron Field Guide");
        record.coverImageUrl = cover;
        return std::make_shared<ExploreSearchResultsViewModel>(record, std::make_shared<tessellor::QNExploreAssets>());
    }

    QTemporaryDir m_dir;
    tessellor::Session *m_session = nullptr;
    std::shared_ptr<tessellor::Platform> m_previous;
    std::shared_ptr<PagesPlatform> m_platform = std::make_shared<PagesPlatform>();
};

} // namespace

TEST_F(CatalogueCoversTest, CoversComeOverHttpsWithinTheirTimeSizeAndImageBudget)
{
    CoverServer server;
    ASSERT_TRUE(server.start(m_dir.path()));
    server.answers.insert(QStringLiteral("/cover.png"), {200, png(300, 450, QColor(20, 150, 140))});
    // An error status whose body is a picture still shows the picture.
    server.answers.insert(QStringLiteral("/error-with-picture.png"), {500, png(300, 450, QColor(200, 30, 30))});
    server.answers.insert(QStringLiteral("/large.png"), {200, QByteArray(400 * 1024, 'x')});
    server.answers.insert(QStringLiteral("/large-unsized.png"), {200, QByteArray(400 * 1024, 'x'), true});
    server.answers.insert(QStringLiteral("/silent.png"), {200, {}, false, true});
    // Small as a file, vast as a picture: never decoded whole.
    server.answers.insert(QStringLiteral("/vast.png"), {200, monoPng(12000, 12000)});
    server.answers.insert(QStringLiteral("/text"), {200, "no picture"});
    server.answers.insert(QStringLiteral("/to-http"), {302, {}, false, false, "http://localhost:1/cover.png"});

    const struct
    {
        const char *path;
        bool picture;
        bool failure;
    } cases[] = {{"/cover.png", true, false},       {"/error-with-picture.png", true, false},
                 {"/large.png", false, true},       {"/large-unsized.png", false, true},
                 {"/silent.png", false, true},      {"/vast.png", false, false},
                 {"/text", false, false},           {"/to-http", false, true},
                 {"/missing", false, false}};
    for (const auto &c : cases) {
        const bool silent = QByteArrayView(c.path) == "/silent.png";
        const auto result = awaitTask(
            CatalogueCoverLoader::load(server.url(QString::fromLatin1(c.path)), silent ? shortLimits() : limits()));
        ASSERT_TRUE(result.has_value()) << c.path;
        EXPECT_EQ(!result->image.isNull(), c.picture) << c.path;
        EXPECT_EQ(!result->error.isEmpty(), c.failure) << c.path << ": " << result->error.toStdString();
        if (c.picture) {
            EXPECT_LE(result->image.width(), 600) << c.path;
            EXPECT_LE(result->image.height(), 800) << c.path;
        }
    }
}

TEST_F(CatalogueCoversTest, OnlyHttpsAndThePlatformsOwnPagesAreAsked)
{
    m_platform->answer = [](const QUrl &url) {
        tessellor::PlatformPageResponse response;
        if (url.path() == QLatin1String("/covers/big")) {
            response.body = QByteArray(400 * 1024, 'x');
        } else if (url.path() == QLatin1String("/covers/cat-1")) {
            response.contentType = "image/png";
            response.body = png(300, 450, QColor(20, 150, 140));
        } else {
            response.status = 404;
        }
        return response;
    };
    const auto own = [](const char *path) {
        return QUrl(QStringLiteral("%1://catalogue%2").arg(QString::fromLatin1(tessellor::kPlatformPageScheme), QString::fromLatin1(path)));
    };
    auto result = awaitTask(CatalogueCoverLoader::load(own("/covers/cat-1"), limits()));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->image.isNull());
    for (const char *path : {"/covers/big", "/covers/none"}) {
        result = awaitTask(CatalogueCoverLoader::load(own(path), limits()));
        ASSERT_TRUE(result.has_value()) << path;
        EXPECT_TRUE(result->image.isNull()) << path;
        EXPECT_FALSE(result->error.isEmpty()) << path;
    }
    m_platform->silent = true;
    result = awaitTask(CatalogueCoverLoader::load(own("/covers/cat-1"), shortLimits()));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->image.isNull());
    EXPECT_FALSE(result->error.isEmpty());
    m_platform->silent = false;
    const int asked = m_platform->requests;

    // Every other address is refused before anything is sent.
    const QString picture = m_dir.filePath(QStringLiteral("cover.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(30, 45, Qt::blue));
    file.close();
    for (const QString &address : {QStringLiteral("http://localhost:1/cover.png"), QUrl::fromLocalFile(picture).toString(),
                                   QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(3, 3, Qt::blue).toBase64()),
                                   QStringLiteral("ftp://localhost/cover.png"), QStringLiteral("https://user:secret@localhost/c.png"),
                                   QStringLiteral("qrc:/images/default-cover.png"), QStringLiteral("cover.png")}) {
        EXPECT_FALSE(CatalogueCoverLoader::isAllowed(QUrl(address))) << address.toStdString();
        result = awaitTask(CatalogueCoverLoader::load(QUrl(address), limits()));
        ASSERT_TRUE(result.has_value()) << address.toStdString();
        EXPECT_TRUE(result->image.isNull()) << address.toStdString();
        EXPECT_FALSE(result->error.isEmpty()) << address.toStdString();
    }
    EXPECT_EQ(m_platform->requests, asked);
}

TEST_F(CatalogueCoversTest, OneDownloadATimeAndNoneOnceThePictureCame)
{
    int answered = 0;
    m_platform->answer = [&](const QUrl &url) {
        ++answered;
        tessellor::PlatformPageResponse response;
        if (url.path() == QLatin1String("/covers/cat-1"))
            response.body = png(300, 450, QColor(20, 150, 140));
        else
            response.status = 503;
        return response;
    };
    const QString address = QStringLiteral("%1://catalogue/covers/cat-1").arg(QString::fromLatin1(tessellor::kPlatformPageScheme));
    const auto model = hit(address);
    QList<QImage> first;
    QList<QImage> second;
    base::CancellableSet subscriptions;
    model->coverImage().sink([&](const QImage &image) { first << image; }).store(subscriptions);
    model->coverImage().sink([&](const QImage &image) { second << image; }).store(subscriptions);
    // The picture may already have come while the first subscriber was
    // being served (the platform's answer was ready before it was awaited):
    // then the second one starts with it.
    EXPECT_TRUE(model->isLoadingCover() || (first.size() == 2 && second.size() == 1));
    ASSERT_TRUE(testsupport::waitFor([&] { return first.size() == 2 && !second.isEmpty() && !second.back().isNull(); }, 10000));
    EXPECT_TRUE(first.front().isNull());
    EXPECT_FALSE(first.back().isNull());
    EXPECT_LE(second.size(), 2);
    EXPECT_EQ(model->coverDownloads(), 1);
    // A later subscriber has the picture at once, and nothing is fetched.
    QList<QImage> later;
    model->coverImage().sink([&](const QImage &image) { later << image; }).store(subscriptions);
    ASSERT_EQ(later.size(), 1);
    EXPECT_FALSE(later.front().isNull());
    EXPECT_EQ(model->coverDownloads(), 1);
    EXPECT_EQ(answered, 1);

    // A failed download leaves no picture; the next subscriber tries again.
    const auto failing = hit(QStringLiteral("%1://catalogue/covers/broken").arg(QString::fromLatin1(tessellor::kPlatformPageScheme)));
    QList<QImage> values;
    failing->coverImage().sink([&](const QImage &image) { values << image; }).store(subscriptions);
    ASSERT_TRUE(testsupport::waitFor([&] { return !failing->isLoadingCover(); }, 10000));
    EXPECT_EQ(failing->coverDownloads(), 1);
    EXPECT_TRUE(failing->currentCoverImage().isNull());
    failing->coverImage().sink([](const QImage &) {}).store(subscriptions);
    EXPECT_EQ(failing->coverDownloads(), 2);

    // No address, or none that parses: nothing is asked, the subscriber has no picture.
    for (const QString &text : {QString(), QStringLiteral("not an address")}) {
        const auto none = hit(text);
        QList<QImage> got;
        none->coverImage().sink([&](const QImage &image) { got << image; }).store(subscriptions);
        EXPECT_FALSE(none->isLoadingCover()) << text.toStdString();
        EXPECT_EQ(none->coverDownloads(), 0) << text.toStdString();
        ASSERT_FALSE(got.isEmpty());
        EXPECT_TRUE(got.back().isNull());
    }
}
