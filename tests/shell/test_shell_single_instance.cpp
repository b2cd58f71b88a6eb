// The hand-over socket against launches that misbehave: ones that connect
// and send nothing, many at once, and one that brings thousands of links.
#include "app/shell/launch/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "support/RuntimeFolder.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pagemoor;

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    // The variable has to be set before listen(), so that the server and the clients, which ask
    // for socketPath() later, agree on the temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        ASSERT_TRUE(m_instance.listen());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

    // Server and client live in the same thread, so the connection is awaited with waitFor().
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    std::unique_ptr<QLocalSocket> connected()
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(SingleInstance::socketPath());
        EXPECT_TRUE(testsupport::waitFor([&] { return socket->state() == QLocalSocket::ConnectedState; }, 5000));
        return socket;
    }

    // Declared before the instance and therefore destroyed after it: the folder outlasts the
    // listening socket.
    QTemporaryDir m_runtime { testsupport::runtimeFolderTemplate(QStringLiteral("instance")) };
    QByteArray m_previous;
    SingleInstance m_instance;
};

} // namespace

TEST_F(SingleInstanceTest, ALaunchThatSendsNothingIsDropped)
{
    auto idle = connected();
    testsupport::wait(500); // proves that it is still served: it has a few seconds
    EXPECT_EQ(idle->state(), QLocalSocket::ConnectedState);
    // The limit is the server's own timeout plus 5 s of slack for a busy machine.
    EXPECT_TRUE(testsupport::waitFor([&] { return idle->state() == QLocalSocket::UnconnectedState; },
                                SingleInstance::handOverTimeoutMs + 5000));
}

TEST_F(SingleInstanceTest, ConnectionsBeyondTheLimitAreTurnedAway)
{
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    // Four more than are served at once. The loop does not wait for a connection, as the surplus
    // ones may be dropped right away.
    for (int i = 0; i < SingleInstance::maxConnections + 4; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(SingleInstance::socketPath());
        sockets.push_back(std::move(socket));
    }
    auto dropped = [&] {
        int count = 0;
        for (const auto &socket : sockets)
            count += socket->state() == QLocalSocket::UnconnectedState;
        return count;
    };
    // The extra ones go at once, long before the idle ones time out.
    ASSERT_TRUE(testsupport::waitFor([&] { return dropped() >= 4; }, SingleInstance::handOverTimeoutMs - 1000));
    // The wait ends at four or more; this rules out that a served connection was dropped as well.
    EXPECT_EQ(dropped(), 4);

    // Once the served ones are gone, a launch is served again.
    sockets.clear();
    QSignalSpy received(&m_instance, &SingleInstance::received);
    // handOver() runs in a thread of its own so that this thread's event loop stays free to answer
    // it.
    std::unique_ptr<QThread> launch(QThread::create([] {
        SingleInstance::handOver({QUrl("pagemoor://book/1")});
    }));
    launch->start();
    ASSERT_TRUE(testsupport::waitFor([&] { return received.size() == 1; }, 10000));
    // Destroying a QThread that is still running aborts the program, so its end is awaited before
    // the pointer goes out of scope.
    ASSERT_TRUE(testsupport::waitFor([&] { return launch->isFinished(); }, 10000));
}

TEST_F(SingleInstanceTest, AHandOverBringsAtMostSoManyLinks)
{
    QList<QUrl> urls;
    for (int i = 0; i < 20000; ++i)
        urls.append(QUrl(QStringLiteral("pagemoor://book/%1").arg(i)));
    QSignalSpy received(&m_instance, &SingleInstance::received);
    std::unique_ptr<QThread> launch(QThread::create([urls] { SingleInstance::handOver(urls); }));
    launch->start();
    ASSERT_TRUE(testsupport::waitFor([&] { return received.size() == 1; }, 10000));
    // The outer first() is the first emission, the inner one its first argument. The list is cut
    // to maxUrls entries, starting with the first link sent.
    const QList<QUrl> taken = received.first().first().value<QList<QUrl>>();
    ASSERT_EQ(taken.size(), SingleInstance::maxUrls);
    EXPECT_EQ(taken.first(), urls.first());
    ASSERT_TRUE(testsupport::waitFor([&] { return launch->isFinished(); }, 10000));
    testsupport::wait(200); // proves that only one hand-over came of it
    EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, ALaunchWithNothingToHandOverComesAsAnEmptyListAndOneOfRefusedLinksNot)
{
    QSignalSpy received(&m_instance, &SingleInstance::received);
    const auto launch = [](const QList<QUrl> &urls) {
        std::unique_ptr<QThread> thread(QThread::create([urls] { SingleInstance::handOver(urls); }));
        thread->start();
        return thread;
    };
    // A launch without links is still announced, with an empty list.
    auto plain = launch({});
    ASSERT_TRUE(testsupport::waitFor([&] { return received.size() == 1; }, 10000));
    EXPECT_TRUE(received.first().first().value<QList<QUrl>>().isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return plain->isFinished(); }, 10000));

    // A hand-over whose every entry is refused is no plain launch.
    auto socket = connected();
    // Written straight to the socket: a JSON array of two entries, one without a scheme and one
    // empty, both of which the server refuses.
    socket->write(R"(["no scheme", ""])");
    socket->flush();
    socket->disconnectFromServer();
    auto link = launch({ QUrl("pagemoor://book/2") });
    // The plain launch made one emission and the real link makes the second. Had the refused
    // entries counted as a launch, there would be a third, and the pause below gives it time to
    // turn up.
    ASSERT_TRUE(testsupport::waitFor([&] { return received.size() >= 2; }, 10000));
    ASSERT_TRUE(testsupport::waitFor([&] { return link->isFinished(); }, 10000));
    testsupport::wait(300); // proves that the refused entries brought nothing
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.last().first().value<QList<QUrl>>(), QList<QUrl>({ QUrl("pagemoor://book/2") }));
}
