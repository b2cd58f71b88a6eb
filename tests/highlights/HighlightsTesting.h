#pragma once
// Helpers of the highlighter tests: a store in the test's folder with a
// user's highlighters, a user service over them, the anonymous user's store
// in memory, the usage events recorded, a clock that the test moves, and a
// document window whose title bar presents sheets.

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/clients/DateClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/storyboards/ShellScenes.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/MyWindow.h"

#include "HighlighterUserService.h"
#include "support/ShownToolTip.h"
#include "support/TestArtifacts.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/platform/UserService.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace highlightstest {

using namespace pagemoor;
using Color = tessellor::QNHighlighterColorEnum;

struct LoggedEvent
{
    AnalyticsEvent event;
    AnalyticsParameters parameters;
};

// The user's highlighters in a store of the test's own, and the container
// values the highlighter code reads.
class HighlighterWorld
{
public:
    // `names` and `colors` are the user's first highlighters (the first active).
    HighlighterWorld(const QStringList &names, const QList<Color> &colors)
    {
        EXPECT_TRUE(dir.isValid());
        db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                              tessellor::StorageDatabase::UpgradePolicy::perform);
        user = tessellor::UserAnnotations::forEntity(db->root()->getOrCreateChild(QStringLiteral("account-1")), names,
                                                     colors);
        service = std::make_shared<HighlighterUserService>(user);
        now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        scope = std::make_unique<DependencyScope>([this](DependencyValues &values) {
            values.set<UserServiceKey>(service);
            AnonymousUserStorageEntityClient anonymous;
            anonymous.getText = [this](const QString &key) { return texts.value(key); };
            anonymous.setText = [this](const QString &text, const QString &key) {
                texts.insert(key, text);
                ++writes;
            };
            anonymous.getBool = [](const QString &) { return false; };
            anonymous.setBool = [](bool, const QString &) {};
            values.set<AnonymousUserStorageEntityClient>(anonymous);
            DateClient date;
            date.now = [this] { return now; };
            values.set<DateClient>(date);
            AnalyticsClient analytics = AnalyticsClient::testValue();
            analytics.log = [this](AnalyticsEvent event, const AnalyticsParameters &parameters) {
                events.append({ event, parameters });
            };
            analytics.logNonFatalException = [](const NonFatalError &) {};
            values.set<AnalyticsClient>(analytics);
        });
    }
    ~HighlighterWorld()
    {
        scope.reset();
        service.reset();
        user.reset();
        if (db)
            db->close();
    }

    AnonymousUserStorageEntityClient store() const { return dependency<AnonymousUserStorageEntityClient>(); }
    std::shared_ptr<tessellor::QNHighlighter> byLabel(const QString &label) const
    {
        for (const auto &highlighter : user->highlighters())
            if (highlighter->getLabel() == label)
                return highlighter;
        return nullptr;
    }
    QList<LoggedEvent> eventsOf(AnalyticsEvent event) const
    {
        QList<LoggedEvent> out;
        for (const auto &logged : events)
            if (logged.event == event)
                out << logged;
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<tessellor::StorageDatabase> db;
    std::shared_ptr<tessellor::UserAnnotations> user;
    std::shared_ptr<HighlighterUserService> service;
    QHash<QString, QString> texts;
    int writes = 0;
    QDateTime now;
    QList<LoggedEvent> events;
    std::unique_ptr<DependencyScope> scope;
};

// A document window with a title bar, which presents sheets of the window as
// the reader preferences sheet does.
class PresentingWindow
{
public:
    PresentingWindow()
    {
        window.setWindowTitle(QStringLiteral("Reader Preferences"));
        window.setGeometry(120, 240, 560, 520);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new BasicView;
        layout->addWidget(host);
        content = new QWidget;
        layout->addWidget(content, 1);
        titlebar.view();
        titlebar.embed(QStringLiteral("Reader Preferences"), host);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The sheet shown over the window now, or none.
    QWidget *sheet() const
    {
        QWidget *shown = WindowSheets::attachedSheet(&window);
        return shown && shown->isVisible() ? shown : nullptr;
    }

    MyWindow window;
    BasicView *host = nullptr;
    QWidget *content = nullptr;
    SheetTitlebarViewController titlebar;
};

// The shell's scenes (the question panel among them), once per test program.
class HighlightsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ShellScenes::registerScenes(); }
};

using testsupport::shownToolTip;

inline QString artifact(const QString &name)
{
    return testsupport::artifactPath(name + QStringLiteral(".png"));
}

} // namespace highlightstest
