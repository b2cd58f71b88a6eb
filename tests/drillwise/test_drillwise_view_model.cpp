// The practice-question view model of a book: the manifest asked for once
// the person has the feature, the statuses of the sets the margin shows, and
// the texts, colours and spoken labels of each set by its kind and status.
#include "app/drillwise/DrillwiseViewModel.h"

#include "DrillwiseFakes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace pagemoor;
using namespace tessellor;
using namespace drillwisetest;

namespace {

// Handling one event can post another, so several rounds let a chain of answers run out. It suits
// checks that nothing happened, where there is no condition to wait for; work that depends on a
// timer is not waited for.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A plain struct and not a GoogleTest fixture, so that a table test can build a fresh one for each
// case.
struct Fixture
{
    Fixture()
    {
        // A flag reads as true exactly when its key is listed in hidden. Writes are dropped, so
        // the model cannot change a case's setup.
        store.getBool = [this](const QString key) { return hidden.contains(key); };
        store.setBool = [](bool, const QString) { };
    }
    // The caller owns the model, but its hook captures this fixture. Declare the fixture first, so
    // that the model is destroyed before it.
    std::unique_ptr<DrillwiseViewModel> make(const QString &bookId = QStringLiteral("book-1"))
    {
        // Null manifests are recorded too, because a test must tell a call with null from no call.
        DrillwiseViewModel::Reader hook { &reader, [this](std::shared_ptr<const QNDrillwiseManifest> m) {
                                             readerManifests << m;
                                         } };
        return std::make_unique<DrillwiseViewModel>(bookId, hook, enabled.publisher(), user, store);
    }
    QObject reader;
    QList<std::shared_ptr<const QNDrillwiseManifest>> readerManifests;
    QStringList hidden;
    AnonymousUserStorageEntityClient store;
    base::CurrentValueSubject<bool> enabled { false };
    std::shared_ptr<DrillwiseUserService> user = std::make_shared<DrillwiseUserService>();
};

TEST(DrillwiseViewModel, AsksForTheManifestOnceTheFeatureIsOnAndHandsItToTheReader)
{
    Fixture f;
    f.user->service->manifestAnswer = DrillwiseManifestStatus::success(manifestOf({ set("formative", 3) }));
    auto model = f.make();
    settle();
    EXPECT_TRUE(f.user->service->manifestRequests.isEmpty()) << "the feature is off";
    // Tokens the margin reports before the manifest wait for it.
    model->setGutterTokens({ QNDrillwiseEnrichmentToken { 1 } });
    EXPECT_TRUE(f.user->service->statusRequests.isEmpty());
    f.enabled.send(true);
    settle();
    EXPECT_EQ(f.user->service->manifestRequests, QStringList { QStringLiteral("book-1") });
    EXPECT_TRUE(model->hasDrillwise().value());
    ASSERT_EQ(f.readerManifests.size(), 1);
    // Compares the pointers: the reader gets the same manifest object as the model holds, not an
    // equal copy.
    EXPECT_EQ(f.readerManifests.first(), model->drillwiseManifest().value());
    ASSERT_EQ(f.user->service->statusRequests.size(), 1);
    EXPECT_EQ(f.user->service->statusRequests.first(), QList { QNDrillwiseEnrichmentToken { 1 } });
}

TEST(DrillwiseViewModel, ManifestAnswersSetWhatTheyShould)
{
    struct Case
    {
        const char *name;
        DrillwiseManifestStatus answer;
        bool hidden;
        bool hasDrillwise;
        bool restricted;
        int readerCalls;
        // Checked only if the reader was called at all, so it means nothing where readerCalls is
        // 0.
        bool readerGetsNull;
        int statusRequests;
    };
    const auto empty = manifestOf({});
    const auto one = manifestOf({ set("formative", 1) });
    // An empty manifest and a missing one differ: the empty one reaches the reader and statuses
    // are asked for, the missing one gives the reader null and asks for none. A failure does not
    // call the reader, and only 403 counts as a restriction. Hiding the questions keeps
    // hasDrillwise true and the status request going, but the reader gets null.
    const Case cases[] = {
        { "no sets", DrillwiseManifestStatus::success(empty), false, false, false, 1, false, 1 },
        { "no manifest", DrillwiseManifestStatus::success(nullptr), false, false, false, 1, true, 0 },
        { "refused by the publisher", DrillwiseManifestStatus::failure(403, "no"), false, false, true, 0, false, 0 },
        { "not found", DrillwiseManifestStatus::failure(404, "no"), false, false, false, 0, false, 0 },
        { "hidden for the book", DrillwiseManifestStatus::success(one), true, true, false, 1, true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case starts the request and call counts at zero.
        Fixture f;
        // The key ends with the book's id, so it has to match the default id of make().
        if (c.hidden)
            f.hidden << QStringLiteral("HideDrillwiseQuestionsInTheReaderKeybook-1");
        f.user->service->manifestAnswer = c.answer;
        // Here the feature is on before the model exists. The subject hands its current value to a
        // later subscriber, so the model asks for the manifest all the same.
        f.enabled.send(true);
        auto model = f.make();
        settle();
        EXPECT_EQ(model->hasDrillwise().value(), c.hasDrillwise);
        EXPECT_EQ(model->thisTitleHasPublisherRestrictions().value(), c.restricted);
        EXPECT_EQ(f.readerManifests.size(), c.readerCalls);
        // first() must not be called on an empty list, which is what the failure cases leave.
        if (!f.readerManifests.isEmpty())
            EXPECT_EQ(f.readerManifests.first() == nullptr, c.readerGetsNull);
        EXPECT_EQ(f.user->service->statusRequests.size(), c.statusRequests);
    }
}

TEST(DrillwiseViewModel, AFailedStatusKeepsThePreviousOne)
{
    Fixture f;
    f.user->service->manifestAnswer = DrillwiseManifestStatus::success(manifestOf({ set("formative", 2) }));
    // Set 1 has status 3, which reads as "Correct" below.
    f.user->service->statusAnswer = DrillwiseEnrichmentStatus::success(
        std::make_shared<const QNDrillwiseEnrichmentStatusCollection>(QHash<qint32, int> { { 1, 3 } }));
    f.enabled.send(true);
    auto model = f.make();
    settle();
    ASSERT_TRUE(model->drillwiseStatusCollection().value());
    // Only the next request gets this answer; the status fetched above is already in the model.
    f.user->service->statusAnswer = DrillwiseEnrichmentStatus::failure(500, QStringLiteral("down"));
    model->refreshEnrichmentStatus();
    settle();
    ASSERT_TRUE(model->drillwiseStatusCollection().value());
    EXPECT_EQ(model->statusText(QNDrillwiseEnrichmentToken { 1 }), QStringLiteral("Correct"));
    // An answer that comes after the model is gone is dropped.
    model->refreshEnrichmentStatus();
    // The request is still under way when the model goes. settle() then lets the late answer
    // arrive, which must not touch the destroyed model.
    model.reset();
    settle();
}

TEST(DrillwiseViewModel, TextsColoursAndLabelsFollowKindCountAndStatus)
{
    struct Case
    {
        const char *subType;
        int count;
        std::optional<int> state; // none: no status yet
        const char *title;
        const char *button;
        std::optional<QString> status;
        QColor colour;
        QString label;
    };
    // QColor compares 16-bit channels, so the gray has to be built from 0.5 as well: that gives
    // 32768, while an 8-bit 128 becomes 32896 and would not be equal.
    const QColor gray = QColor::fromRgbF(0.5, 0.5, 0.5);
    // No status, 0 and the unknown 5 give "Start", 1 and 3 "Review", 2 "Retry"; 5 also has no
    // status text. The count picks singular or plural, and the label names it only above 1: a
    // count of 2 with status 3 gives "Review 2 (Correct)", a count of 1 no number. A summative set
    // keeps one button title whatever its status. An unknown kind has no texts, yet still a status
    // text and colour, since these come from the status alone.
    const Case cases[] = {
        { "formative", 1, std::nullopt, "Practice Questions", "Start Practice Question", std::nullopt, gray,
          "Start Practice Question in Pagemoor Drillwise" },
        { "formative", 3, 0, "Practice Questions", "Start Practice Questions", "Incomplete", gray,
          "Start 3 (Incomplete) Practice Questions in Pagemoor Drillwise" },
        { "formative", 1, 1, "Practice Questions", "Review Practice Question", "Complete", QColor("#007FAD"),
          "Review (Complete) Practice Question in Pagemoor Drillwise" },
        { "formative", 1, 2, "Practice Questions", "Retry Practice Question", "Incorrect", QColor(255, 0, 0),
          "Retry (Incorrect) Practice Question in Pagemoor Drillwise" },
        { "formative", 4, 2, "Practice Questions", "Retry Practice Questions", "Incorrect", QColor(255, 0, 0),
          "Retry 4 (Incorrect) Incorrect Practice Questions in Pagemoor Drillwise" },
        { "formative", 2, 3, "Practice Questions", "Review Practice Questions", "Correct", QColor("#048A04"),
          "Review 2 (Correct) Practice Questions in Pagemoor Drillwise" },
        { "formative", 1, 5, "Practice Questions", "Start Practice Question", std::nullopt, gray,
          "Start Practice Question in Pagemoor Drillwise" },
        { "formative", 2, 5, "Practice Questions", "Start Practice Questions", std::nullopt, gray,
          "Start 2 Practice Questions in Pagemoor Drillwise" },
        { "summative", 1, std::nullopt, "Knowledge Check", "Knowledge Check", std::nullopt, gray,
          "Open Knowledge Check in Pagemoor Drillwise" },
        { "summative", 1, 1, "Knowledge Check", "Knowledge Check", "Complete", QColor("#007FAD"),
          "Open (Complete) Knowledge Check in Pagemoor Drillwise" },
        { "essay", 1, 3, "", "", "Correct", QColor("#048A04"), "" },
    };
    for (const Case &c : cases) {
        // A missing status is traced as -1, which no case uses as a real value.
        SCOPED_TRACE(std::string(c.subType) + " " + std::to_string(c.count) + " " + std::to_string(c.state.value_or(-1)));
        Fixture f;
        f.user->service->manifestAnswer = DrillwiseManifestStatus::success(manifestOf({ set(c.subType, c.count) }));
        // A failed request stands for a set without a status: with no earlier answer to keep, the
        // model has none.
        f.user->service->statusAnswer = c.state
            ? DrillwiseEnrichmentStatus::success(std::make_shared<const QNDrillwiseEnrichmentStatusCollection>(
                  QHash<qint32, int> { { 1, *c.state } }))
            : DrillwiseEnrichmentStatus::failure(500, QStringLiteral("none yet"));
        f.enabled.send(true);
        auto model = f.make();
        settle();
        const QNDrillwiseEnrichmentToken token { 1 };
        EXPECT_EQ(model->title(token), QLatin1String(c.title));
        EXPECT_EQ(model->buttonTitle(token), QLatin1String(c.button));
        EXPECT_EQ(model->statusText(token), c.status);
        EXPECT_EQ(model->statusColor(token), c.colour);
        EXPECT_EQ(model->accessibilityLabel(token), c.label);
    }
    // Another type than assessments has no texts, whatever its status.
    Fixture f;
    // The kind is formative, which has texts in the table above, so the type "quiz" alone must be
    // what empties them.
    f.user->service->manifestAnswer = DrillwiseManifestStatus::success(manifestOf({ set("formative", 2, "quiz") }));
    f.enabled.send(true);
    auto model = f.make();
    settle();
    EXPECT_EQ(model->buttonTitle(QNDrillwiseEnrichmentToken { 1 }), QString());
    EXPECT_EQ(model->accessibilityLabel(QNDrillwiseEnrichmentToken { 1 }), QString());
}

} // namespace
